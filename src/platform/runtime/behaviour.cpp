/*
 * Turns a controller's members into named entries that other code can read, write or call without
 * knowing their types. Each Reflector call pushes a FieldInfo or OperationInfo whose closures hold
 * the member by reference, so the controller must outlive the entries. The setters built here
 * finish checking before they assign: a refused value returns a reason and leaves the member as it
 * was. The Behaviour methods at the end pass work on to the App, so SetApp must come before them.
 */
#include "platform/runtime/behaviour.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/runtime/app.h"
#include "platform/services/content.h"

namespace augur {

namespace {

template <class T>
Result<void> ReadJson(const nlohmann::json& j, T& out) {
  try {
    // The bool branch has to come first, because bool also counts as arithmetic. The number check
    // matters because the library's get would take true for an int or float and yield 1.
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) return Fail("expected true or false");
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) return Fail("expected a string");
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (!j.is_number()) return Fail("expected a number");
    }
    // Lists arrive here without a check above and rely on get throwing for a wrong shape or entry.
    // It builds the whole value before the assignment, so a bad third entry leaves the old list in
    // place.
    out = j.get<T>();
    return {};
  } catch (const std::exception& e) {
    return Fail(std::string("wrong value: ") + e.what());
  }
}

template <class T>
FieldInfo PlainField(const std::string& name, T& v, const char* type) {
  // size, bind and nodeAt stay empty for a plain field, and calling an empty std::function throws,
  // so test them first.
  FieldInfo f;
  f.name = name;
  f.typeName = type;
  f.get = [&v] { return nlohmann::json(v); };
  f.set = [&v](const nlohmann::json& j) { return ReadJson(j, v); };
  return f;
}

}  // namespace

void Reflector::Field(const std::string& name, int& v) { fields.push_back(PlainField(name, v, "int")); }
void Reflector::Field(const std::string& name, int& v, std::function<Result<void>(int)> check) {
  FieldInfo f = PlainField(name, v, "int");
  // Replaces only the setter from PlainField; the getter stays.
  f.set = [&v, check = std::move(check)](const nlohmann::json& j) -> Result<void> {
    if (!j.is_number()) return Fail("expected a number");
    // Checked as a double: a number past int's range would otherwise wrap into it.
    const double d = j.get<double>();
    if (d != std::floor(d)) return Fail("expected a whole number");
    // Must come before the casts below, since casting a double outside int's range is undefined.
    // For example, 3000000000 is whole but above 2147483647, so it is refused here.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())) return Fail("out of range");
    // Runs before the write, so an index the check refuses never reaches the member.
    TRY(check(static_cast<int>(d)));
    v = static_cast<int>(d);
    return {};
  };
  fields.push_back(std::move(f));
}
void Reflector::Field(const std::string& name, float& v) { fields.push_back(PlainField(name, v, "float")); }
void Reflector::Field(const std::string& name, bool& v) { fields.push_back(PlainField(name, v, "bool")); }
void Reflector::Field(const std::string& name, std::string& v) { fields.push_back(PlainField(name, v, "string")); }
void Reflector::Field(const std::string& name, std::vector<int>& v) {
  fields.push_back(PlainField(name, v, "int list"));
}
void Reflector::Field(const std::string& name, std::vector<float>& v) {
  fields.push_back(PlainField(name, v, "float list"));
}
void Reflector::Field(const std::string& name, std::vector<std::string>& v) {
  fields.push_back(PlainField(name, v, "string list"));
}

void Reflector::Field(const std::string& name, std::vector<bool>& v) {
  fields.push_back(PlainField(name, v, "bool list"));
}

void Reflector::Custom(const std::string& name, std::function<nlohmann::json()> get,
                       std::function<Result<void>(const nlohmann::json&)> set) {
  FieldInfo f;
  f.name = name;
  f.typeName = "table";
  f.get = std::move(get);
  f.set = std::move(set);
  fields.push_back(std::move(f));
}

void Reflector::Field(const std::string& name, Vec2& v) {
  FieldInfo f;
  f.name = name;
  f.typeName = "vector";
  f.get = [&v] { return nlohmann::json{v.x, v.y}; };
  f.set = [&v](const nlohmann::json& j) -> Result<void> {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return Fail("expected [x, y]");
    v = {j[0].get<float>(), j[1].get<float>()};
    return {};
  };
  fields.push_back(std::move(f));
}

void Reflector::Field(const std::string& name, Vec3& v) {
  FieldInfo f;
  f.name = name;
  f.typeName = "vector";
  f.get = [&v] { return nlohmann::json{v.x, v.y, v.z}; };
  f.set = [&v](const nlohmann::json& j) -> Result<void> {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
      return Fail("expected [x, y, z]");
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return {};
  };
  fields.push_back(std::move(f));
}

// The count is only stored in the entry; the setter takes a list of any length, even an empty one.
void Reflector::Field(const std::string& name, std::vector<Vec2>& v, Count count) {
  FieldInfo f;
  f.name = name;
  f.typeName = "vector list";
  f.count = count;
  f.get = [&v] {
    // Starts as an array so that an empty list reads back as [] and not as null.
    nlohmann::json a = nlohmann::json::array();
    for (auto& p : v) a.push_back({p.x, p.y});
    return a;
  };
  f.set = [&v](const nlohmann::json& j) -> Result<void> {
    if (!j.is_array()) return Fail("expected a list of [x, y]");
    // Filled aside and moved in at the end, so a bad entry halfway through does not leave a
    // half-replaced list.
    std::vector<Vec2> out;
    for (auto& e : j) {
      if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number())
        return Fail("expected [x, y] entries");
      out.push_back({e[0].get<float>(), e[1].get<float>()});
    }
    v = std::move(out);
    return {};
  };
  f.size = [&v] { return static_cast<int>(v.size()); };
  fields.push_back(std::move(f));
}

void Reflector::Sprite(const std::string& name, SpriteRef& v, bool optional) {
  FieldInfo f;
  f.name = name;
  f.kind = FieldInfo::Kind::Sprite;
  f.typeName = "sprite";
  f.optional = optional;
  f.get = [&v] { return v ? nlohmann::json(v->name()) : nlohmann::json(); };
  // Captures the Reflector itself, so findSprite may be set after the field is registered. The
  // Reflector must stay alive and in place while this setter can be called.
  f.set = [this, &v](const nlohmann::json& j) -> Result<void> {
    // Null clears the sprite whatever the optional flag says.
    if (j.is_null()) {
      v = nullptr;
      return {};
    }
    if (!j.is_string()) return Fail("expected a picture name");
    // With no findSprite set, every name ends up as an unknown picture.
    SpriteRef s = findSprite ? findSprite(j.get<std::string>()) : nullptr;
    if (!s) return Fail("unknown picture \"" + j.get<std::string>() + "\"");
    v = s;
    return {};
  };
  f.size = [&v] { return v ? 1 : 0; };
  fields.push_back(std::move(f));
}

void Reflector::Role(const std::string& name, ImageRole& v) {
  FieldInfo f;
  f.name = name;
  f.typeName = "role";
  f.get = [&v] { return nlohmann::json(ImageRoleName(v)); };
  f.set = [&v](const nlohmann::json& j) -> Result<void> {
    // A value that is not a string becomes nullopt, so it gets the same message as an unknown role
    // name.
    const auto role = j.is_string() ? ParseImageRole(j.get<std::string>()) : std::nullopt;
    if (!role) return Fail("expected a role: one of " + ImageRoleNames());
    v = *role;
    return {};
  };
  fields.push_back(std::move(f));
}

void Reflector::Sprites(const std::string& name, std::vector<SpriteRef>& v, Count count) {
  FieldInfo f;
  f.name = name;
  f.kind = FieldInfo::Kind::SpriteList;
  f.typeName = "sprite list";
  f.count = count;
  f.get = [&v] {
    nlohmann::json a = nlohmann::json::array();
    for (auto s : v) a.push_back(s ? nlohmann::json(s->name()) : nlohmann::json());
    return a;
  };
  f.set = [this, &v](const nlohmann::json& j) -> Result<void> {
    if (!j.is_array()) return Fail("expected a list of picture names");
    std::vector<SpriteRef> out;
    for (auto& e : j) {
      // Unlike a single sprite field, an entry cannot be null here.
      if (!e.is_string()) return Fail("expected picture names");
      SpriteRef s = findSprite ? findSprite(e.get<std::string>()) : nullptr;
      if (!s) return Fail("unknown picture \"" + e.get<std::string>() + "\"");
      out.push_back(s);
    }
    v = std::move(out);
    return {};
  };
  f.size = [&v] { return static_cast<int>(v.size()); };
  fields.push_back(std::move(f));
}

void Reflector::Operation(const std::string& name, std::function<void()> fn) {
  operations.push_back({name, 0, false, [fn](const std::vector<std::string>&) { fn(); }});
}
void Reflector::Operation(const std::string& name, std::function<void(int)> fn) {
  // stoi throws on text that does not start with a number, and at throws when the argument is
  // missing, so callers must check arity and intArg first.
  operations.push_back({name, 1, true, [fn](const std::vector<std::string>& a) { fn(std::stoi(a.at(0))); }});
}
void Reflector::Operation(const std::string& name, std::function<void(std::string)> fn) {
  operations.push_back({name, 1, false, [fn](const std::vector<std::string>& a) { fn(a.at(0)); }});
}
void Reflector::Operation(const std::string& name, std::function<void(std::string, std::string)> fn) {
  operations.push_back({name, 2, false, [fn](const std::vector<std::string>& a) { fn(a.at(0), a.at(1)); }});
}

// A null value becomes an object here; an array or a string would throw.
void Behaviour::Describe(nlohmann::json& out) const { out["enabled"] = enabled; }

std::uint64_t Behaviour::StartRoutine(Routine r, std::string name) {
  // An unnamed routine takes the controller's type name. Passing this as the owner is what lets
  // StopAllRoutines name the same owner later.
  return app_->scheduler().Start(this, std::move(r), name.empty() ? std::string(TypeName()) : std::move(name));
}

void Behaviour::StopAllRoutines() { app_->scheduler().StopAll(this); }

void Behaviour::ShowWords(Label* label, std::function<std::string(const Catalogue&)> words) {
  if (!label) return;
  // Called before the move below, which would leave words unusable. The label then keeps the
  // function, so whatever it captures must stay valid as long as the label holds it.
  label->text = words(app_->texts());
  label->words = std::move(words);
}

void Behaviour::ShowContent(Label* label, std::string table, std::string english) {
  // The closure owns both strings and gets the catalogue on each call, so the same closure can
  // serve another language.
  ShowWords(label, [table = std::move(table), english = std::move(english)](const Catalogue& texts) {
    return content::Shown(texts, table, english);
  });
}

float Behaviour::DeltaTime() const { return static_cast<float>(app_->deltaTime()); }

}  // namespace augur
