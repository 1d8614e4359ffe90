/*
 * Finds V4L2 capture nodes in a device folder and streams frames from one of them through
 * memory-mapped buffers, converted to BGR. Listing opens each node briefly and keeps those that
 * capture, stream and offer YUYV or MJPEG; opening repeats these checks, because the device may
 * have changed since. Opening then settles the format, maps the buffers and hands the descriptor
 * and mappings to a frame source. That source delivers nothing until it is started, and each read
 * borrows one filled buffer from the driver, converts it and gives it back.
 */
#include "platform/services/linux/camera_v4l2.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <utility>

#include "platform/services/log.h"

namespace augur {

namespace fs = std::filesystem;

namespace {

constexpr int kBufferCount = 4;
// A read waits this long for a frame; the stream counts the misses.
constexpr int kReadWaitMs = 20;

// ioctl again when a signal interrupted it.
int Ioctl(int fd, unsigned long request, void* arg) {
  int r;
  do r = ioctl(fd, request, arg);
  while (r == -1 && errno == EINTR);
  return r;
}

// Reads errno, so call it straight after the failing call, before anything else can overwrite it.
std::string Why() { return std::strerror(errno); }

// Sole owner of a descriptor. A move leaves -1 behind, so the descriptor is closed once, and early
// returns in the functions below need no close of their own.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The node's capture capabilities; an empty reason when it captures and streams.
std::string CaptureProblem(int fd) {
  v4l2_capability caps{};
  if (Ioctl(fd, VIDIOC_QUERYCAP, &caps) == -1) return "is not a video device (" + Why() + ")";
  // One physical device can expose several nodes. `capabilities` covers the device as a whole and
  // `device_caps` just this node, so the latter is preferred when the driver fills it in.
  const std::uint32_t c = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
  if (!(c & V4L2_CAP_VIDEO_CAPTURE)) return "does not capture video";
  if (!(c & V4L2_CAP_STREAMING)) return "does not stream";
  return {};
}

// The first format we read that the device offers, YUYV before MJPEG (no decode); 0 when none.
std::uint32_t ChooseFormat(int fd) {
  bool yuyv = false, mjpeg = false;
  v4l2_fmtdesc d{};
  d.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // The driver refuses the first index past its last format, which ends the loop.
  for (d.index = 0; Ioctl(fd, VIDIOC_ENUM_FMT, &d) == 0; ++d.index) {
    yuyv = yuyv || d.pixelformat == V4L2_PIX_FMT_YUYV;
    mjpeg = mjpeg || d.pixelformat == V4L2_PIX_FMT_MJPEG || d.pixelformat == V4L2_PIX_FMT_JPEG;
  }
  return yuyv ? V4L2_PIX_FMT_YUYV : mjpeg ? V4L2_PIX_FMT_MJPEG : 0;
}

// The number in a name such as "video12" (12), or -1 for other names, including a bare "video" and
// "video1a". The check on `n` runs before each multiplication, so `n` never exceeds 1000009 and
// cannot overflow.
int NodeNumber(const std::string& file) {
  if (file.size() <= 5 || file.compare(0, 5, "video") != 0) return -1;
  int n = 0;
  for (size_t i = 5; i < file.size(); ++i) {
    if (file[i] < '0' || file[i] > '9' || n > 100000) return -1;
    n = n * 10 + (file[i] - '0');
  }
  return n;
}

// Owns the node and its mappings. `format_` is either YUYV or MJPEG, since the opener turns other
// formats away; Read relies on that when it picks a converter.
class V4l2Source : public FrameSource {
 public:
  struct Buffer {
    // mmap reports failure as MAP_FAILED, not null, so that value marks a buffer with nothing to
    // unmap.
    void* start = MAP_FAILED;
    size_t length = 0;
  };

  V4l2Source(std::string name, Fd fd, std::uint32_t format, int width, int height, int bytesPerLine,
             std::vector<Buffer> buffers)
      : name_(std::move(name)),
        fd_(std::move(fd)),
        format_(format),
        width_(width),
        height_(height),
        bytesPerLine_(bytesPerLine),
        buffers_(std::move(buffers)) {}
  ~V4l2Source() override {
    // Streaming ends before the memory is unmapped; `fd_` closes last, as a member, after this
    // body.
    Stop();
    for (Buffer& b : buffers_)
      if (b.start != MAP_FAILED) munmap(b.start, b.length);
  }

  bool Start() override {
    if (streaming_) return true;
    // The driver fills only queued buffers, so all of them are handed over before streaming is
    // switched on.
    for (size_t i = 0; i < buffers_.size(); ++i) {
      v4l2_buffer b{};
      b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      b.memory = V4L2_MEMORY_MMAP;
      b.index = static_cast<std::uint32_t>(i);
      if (Ioctl(fd_.get(), VIDIOC_QBUF, &b) == -1) {
        log::Warning(name_ + ": a buffer could not be queued: " + Why());
        return false;
      }
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd_.get(), VIDIOC_STREAMON, &type) == -1) {
      log::Warning(name_ + " did not start streaming: " + Why());
      return false;
    }
    streaming_ = true;
    return true;
  }

  bool Read(cv::Mat& frame) override {
    if (!streaming_) return false;
    pollfd p{fd_.get(), POLLIN, 0};
    // The node is non-blocking, so a dequeue would fail at once without a frame; poll does the
    // waiting. A time-out and an interrupted wait both count as a miss.
    if (poll(&p, 1, kReadWaitMs) <= 0) return false;
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd_.get(), VIDIOC_DQBUF, &b) == -1) return false;
    bool ok = false;
    if (b.index < buffers_.size() && !(b.flags & V4L2_BUF_FLAG_ERROR)) {
      const Buffer& mapped = buffers_[b.index];
      // `bytesused` comes from the driver; capping it at the mapped length keeps the converters
      // inside the mapping.
      const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(mapped.start),
                                                std::min<size_t>(b.bytesused, mapped.length));
      ok = format_ == V4L2_PIX_FMT_YUYV ? YuyvToBgr(bytes, width_, height_, bytesPerLine_, frame)
                                        : MjpegToBgr(bytes, frame);
    }
    // Must follow the conversion: `bytes` points into this buffer, which the driver may overwrite
    // once it is queued. Skipping it for bad frames would drain the driver of buffers.
    Ioctl(fd_.get(), VIDIOC_QBUF, &b);  // back to the driver whatever it held
    return ok;
  }

  void Stop() override {
    if (!streaming_) return;
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    Ioctl(fd_.get(), VIDIOC_STREAMOFF, &type);  // also takes every buffer back
    streaming_ = false;
  }

 private:
  std::string name_;
  Fd fd_;
  std::uint32_t format_;
  int width_, height_, bytesPerLine_;
  std::vector<Buffer> buffers_;
  bool streaming_ = false;
};

}  // namespace

std::vector<SystemCamera> ListV4l2Cameras(const fs::path& devFolder) {
  std::vector<std::pair<int, fs::path>> nodes;
  std::error_code ec;
  for (fs::directory_iterator it(devFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const int n = NodeNumber(it->path().filename().string());
    if (n >= 0) nodes.emplace_back(n, it->path());
  }
  // Directory order is arbitrary. Pairs compare by number first, so video2 comes before video10,
  // which sorting by name would reverse.
  std::sort(nodes.begin(), nodes.end());
  std::vector<SystemCamera> out;
  for (const auto& [n, path] : nodes) {
    // Non-blocking: a busy or sleeping device must not hold up the list.
    Fd fd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
      log::Warning(path.string() + " could not be opened: " + Why());
      continue;
    }
    if (std::string problem = CaptureProblem(fd.get()); !problem.empty()) {
      log::Info(path.string() + " skipped: it " + problem);
      continue;
    }
    if (ChooseFormat(fd.get()) == 0) {
      log::Info(path.string() + " skipped: it offers neither YUYV nor MJPEG");
      continue;
    }
    out.push_back({"Camera " + std::to_string(n) + " (" + path.string() + ")", path});
    log::Info("Camera found: " + out.back().name);
  }
  if (out.empty()) log::Info("No camera found in " + devFolder.string());
  return out;
}

std::unique_ptr<FrameSource> OpenV4l2Camera(const SystemCamera& camera, int width, int height) {
  Fd fd(open(camera.node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    log::Warning(camera.name + " could not be opened: " + Why());
    return nullptr;
  }
  if (std::string problem = CaptureProblem(fd.get()); !problem.empty()) {
    log::Warning(camera.name + " could not be opened: it " + problem);
    return nullptr;
  }
  const std::uint32_t chosen = ChooseFormat(fd.get());
  if (chosen == 0) {
    log::Warning(camera.name + " could not be opened: it offers neither YUYV nor MJPEG");
    return nullptr;
  }
  v4l2_format f{};
  f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // Raised to at least 2 before the cast, since a negative size would turn into a huge unsigned
  // one.
  f.fmt.pix.width = static_cast<std::uint32_t>(std::max(width, 2));
  f.fmt.pix.height = static_cast<std::uint32_t>(std::max(height, 2));
  f.fmt.pix.pixelformat = chosen;
  f.fmt.pix.field = V4L2_FIELD_NONE;
  // The driver answers with the nearest size it has.
  if (Ioctl(fd.get(), VIDIOC_S_FMT, &f) == -1) {
    log::Warning(camera.name + " refused its format: " + Why());
    return nullptr;
  }
  // ChooseFormat accepts JPEG but requests MJPEG, so a driver may answer with either; both are
  // folded into one value here.
  const std::uint32_t format = f.fmt.pix.pixelformat == V4L2_PIX_FMT_JPEG ? V4L2_PIX_FMT_MJPEG : f.fmt.pix.pixelformat;
  if (format != V4L2_PIX_FMT_YUYV && format != V4L2_PIX_FMT_MJPEG) {
    log::Warning(camera.name + " switched to a format we do not read");
    return nullptr;
  }
  const int w = static_cast<int>(f.fmt.pix.width), h = static_cast<int>(f.fmt.pix.height);
  // YUYV takes two bytes per pixel, so a row of 640 needs at least 1280. A driver that reports 0
  // gets 1280, while a padded 1344 is kept.
  const int stride = std::max(static_cast<int>(f.fmt.pix.bytesperline), w * 2);
  v4l2_requestbuffers req{};
  req.count = kBufferCount;
  req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  req.memory = V4L2_MEMORY_MMAP;
  // Asked for after the format is set, because buffer size depends on it. The driver may grant a
  // different number than requested, so `req.count` is used from here on.
  if (Ioctl(fd.get(), VIDIOC_REQBUFS, &req) == -1 || req.count == 0) {
    log::Warning(camera.name + " gave no buffers: " + Why());
    return nullptr;
  }
  std::vector<V4l2Source::Buffer> buffers(req.count);
  for (std::uint32_t i = 0; i < req.count; ++i) {
    v4l2_buffer b{};
    b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    b.memory = V4L2_MEMORY_MMAP;
    b.index = i;
    if (Ioctl(fd.get(), VIDIOC_QUERYBUF, &b) == -1) {
      log::Warning(camera.name + ": a buffer could not be queried: " + Why());
      // Until V4l2Source takes them over, nothing unmaps these buffers automatically. Entries not
      // reached yet still hold MAP_FAILED and are skipped.
      for (auto& m : buffers)
        if (m.start != MAP_FAILED) munmap(m.start, m.length);
      return nullptr;
    }
    buffers[i].length = b.length;
    // The offset is the driver's token for this buffer, valid only for mmap on this descriptor.
    buffers[i].start = mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), b.m.offset);
    if (buffers[i].start == MAP_FAILED) {
      log::Warning(camera.name + ": a buffer could not be mapped: " + Why());
      for (auto& m : buffers)
        if (m.start != MAP_FAILED) munmap(m.start, m.length);
      return nullptr;
    }
  }
  log::Info(camera.name + " opened at " + std::to_string(w) + "x" + std::to_string(h) +
            (format == V4L2_PIX_FMT_YUYV ? " YUYV" : " MJPEG"));
  return std::make_unique<V4l2Source>(camera.name, std::move(fd), format, w, h, stride, std::move(buffers));
}

std::vector<SystemCamera> ListSystemCameras() { return ListV4l2Cameras(); }

std::unique_ptr<FrameSource> OpenSystemCamera(const SystemCamera& camera, int width, int height) {
  return OpenV4l2Camera(camera, width, height);
}

}  // namespace augur
