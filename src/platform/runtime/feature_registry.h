#pragma once
// What a feature folder adds to the app, all through its one Register function: its
// controllers by their given names and any scene components of its own.
#include <memory>
#include <string>

#include "platform/runtime/behaviour.h"
#include "platform/scene/components.h"

namespace augur {

class FeatureRegistry {
 public:
  FeatureRegistry(ControllerFactory& controllers, ComponentRegistry& components)
      : controllers_(controllers), components_(components) {}

  // T's given name (its TypeName) makes a new T.
  template <class T>
  FeatureRegistry& Controller() {
    controllers_.Register(std::string(T().TypeName()), [] { return std::make_unique<T>(); });
    return *this;
  }
  // Where a component of the feature's own goes (`components().Add<T>("Type", {keys}, load)`);
  // the scene loader and the driver read the same registry.
  ComponentRegistry& components() { return components_; }

 private:
  ControllerFactory& controllers_;
  ComponentRegistry& components_;
};

}  // namespace augur
