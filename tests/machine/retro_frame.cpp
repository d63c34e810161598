// A headless libretro frontend: loads a core, runs a ROM for some frames and writes the last
// frame as a binary PPM, so a test can compare what the emulated machine drew.
// Usage: retro_frame CORE ROM FRAMES OUT.ppm [KEY=VALUE]...
// The KEY=VALUE pairs answer the core's options; any other option keeps its default. It
// prints the frame's size and the pixel format the core drew it in (0RGB1555, RGB565 or
// XRGB8888): the PPM widens each field by repeating its high bits, and a test that reduces
// the frame to the machine's levels needs to know what the fields were.

#include <dlfcn.h>
#include <libretro.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// The callbacks are plain functions, so what they share lives here.
struct TFrontend {
  std::map<std::string, std::string> Options;
  std::string Folder;  // system and save folder: empty, the run's own
  retro_pixel_format Format = RETRO_PIXEL_FORMAT_0RGB1555;  // libretro's default
  unsigned Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // the last frame, 8 bits a channel
  unsigned Frames = 0;       // frames the core handed over
};
TFrontend Frontend;

void Log(retro_log_level level, const char* format, ...) {
  if (level < RETRO_LOG_WARN) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

bool Environment(unsigned command, void* data) {
  switch (command) {
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT: {
      const auto format = *static_cast<const retro_pixel_format*>(data);
      if (format != RETRO_PIXEL_FORMAT_0RGB1555 && format != RETRO_PIXEL_FORMAT_RGB565 &&
          format != RETRO_PIXEL_FORMAT_XRGB8888)
        return false;
      Frontend.Format = format;
      return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      const auto found = Frontend.Options.find(variable->key);
      if (found == Frontend.Options.end()) return false;
      variable->value = found->second.c_str();
      return true;
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
      *static_cast<bool*>(data) = false;
      return true;
    case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
    case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
      *static_cast<const char**>(data) = Frontend.Folder.c_str();
      return true;
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = Log;
      return true;
    case RETRO_ENVIRONMENT_GET_CAN_DUPE:
      // Yes, as Gambatte will not run without: a duplicate comes as no data, and we keep the
      // frame before it, which is the machine's.
      *static_cast<bool*>(data) = true;
      return true;
    default:
      return false;
  }
}

// Widens a field of `bits` to 8 bits as full range (31 -> 255), by repeating its high bits.
uint8_t Widen(unsigned value, unsigned bits) {
  return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

void VideoRefresh(const void* data, unsigned width, unsigned height, size_t pitch) {
  if (data == nullptr) return;  // a duplicate: keep the last
  Frontend.Width = width;
  Frontend.Height = height;
  Frontend.Rgb.assign(size_t{width} * height * 3, 0);
  ++Frontend.Frames;
  for (unsigned y = 0; y < height; ++y) {
    const auto* row = static_cast<const uint8_t*>(data) + y * pitch;
    for (unsigned x = 0; x < width; ++x) {
      uint8_t* out = &Frontend.Rgb[(size_t{y} * width + x) * 3];
      if (Frontend.Format == RETRO_PIXEL_FORMAT_XRGB8888) {
        uint32_t p;
        std::memcpy(&p, row + x * 4, 4);
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
      } else {
        uint16_t p;
        std::memcpy(&p, row + x * 2, 2);
        if (Frontend.Format == RETRO_PIXEL_FORMAT_RGB565) {
          out[0] = Widen(p >> 11, 5);
          out[1] = Widen((p >> 5) & 63, 6);
        } else {
          out[0] = Widen((p >> 10) & 31, 5);
          out[1] = Widen((p >> 5) & 31, 5);
        }
        out[2] = Widen(p & 31, 5);
      }
    }
  }
}

void AudioSample(int16_t, int16_t) {}
size_t AudioBatch(const int16_t*, size_t frames) {
  return frames;
}
void InputPoll() {}
int16_t InputState(unsigned, unsigned, unsigned, unsigned) {
  return 0;
}

template <typename F>
F Symbol(void* core, const char* name) {
  void* found = dlsym(core, name);
  if (found == nullptr) {
    std::fprintf(stderr, "retro_frame: the core has no %s\n", name);
    std::exit(2);
  }
  return reinterpret_cast<F>(found);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "Usage: retro_frame CORE ROM FRAMES OUT.ppm [KEY=VALUE]...\n");
    return 2;
  }
  for (int i = 5; i < argc; ++i) {
    const std::string pair = argv[i];
    const auto equals = pair.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "retro_frame: %s is not KEY=VALUE\n", argv[i]);
      return 2;
    }
    Frontend.Options[pair.substr(0, equals)] = pair.substr(equals + 1);
  }
  const long frames = std::strtol(argv[3], nullptr, 10);
  if (frames < 1) {
    std::fprintf(stderr, "retro_frame: FRAMES must be at least 1\n");
    return 2;
  }

  std::ifstream romFile(argv[2], std::ios::binary);
  if (!romFile) {
    std::fprintf(stderr, "retro_frame: cannot read %s\n", argv[2]);
    return 2;
  }
  const std::vector<char> rom{std::istreambuf_iterator<char>(romFile), {}};

  // A folder of the run's own, so no BIOS or save file of the user's is found.
  char folder[] = "/tmp/retro-frame-XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    std::perror("retro_frame: mkdtemp");
    return 2;
  }
  Frontend.Folder = folder;

  void* core = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (core == nullptr) {
    std::fprintf(stderr, "retro_frame: %s\n", dlerror());
    return 2;
  }
  Symbol<void (*)(retro_environment_t)>(core, "retro_set_environment")(Environment);
  Symbol<void (*)(retro_video_refresh_t)>(core, "retro_set_video_refresh")(VideoRefresh);
  Symbol<void (*)(retro_audio_sample_t)>(core, "retro_set_audio_sample")(AudioSample);
  Symbol<void (*)(retro_audio_sample_batch_t)>(core, "retro_set_audio_sample_batch")(AudioBatch);
  Symbol<void (*)(retro_input_poll_t)>(core, "retro_set_input_poll")(InputPoll);
  Symbol<void (*)(retro_input_state_t)>(core, "retro_set_input_state")(InputState);
  Symbol<void (*)()>(core, "retro_init")();

  retro_game_info game{};
  game.path = argv[2];
  game.data = rom.data();
  game.size = rom.size();
  if (!Symbol<bool (*)(const retro_game_info*)>(core, "retro_load_game")(&game)) {
    std::fprintf(stderr, "retro_frame: the core refused %s\n", argv[2]);
    return 1;
  }
  // Some cores (bsnes-mercury) set their pixel format only here, as a frontend asks.
  retro_system_av_info av{};
  Symbol<void (*)(retro_system_av_info*)>(core, "retro_get_system_av_info")(&av);

  const auto run = Symbol<void (*)()>(core, "retro_run");
  for (long i = 0; i < frames; ++i) run();
  const unsigned drawn = Frontend.Frames;
  Symbol<void (*)()>(core, "retro_unload_game")();
  Symbol<void (*)()>(core, "retro_deinit")();
  std::filesystem::remove_all(folder);

  if (drawn == 0) {
    std::fprintf(stderr, "retro_frame: the core drew no frame\n");
    return 1;
  }
  std::ofstream out(argv[4], std::ios::binary);
  out << "P6\n" << Frontend.Width << ' ' << Frontend.Height << "\n255\n";
  out.write(reinterpret_cast<const char*>(Frontend.Rgb.data()),
            static_cast<std::streamsize>(Frontend.Rgb.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "retro_frame: cannot write %s\n", argv[4]);
    return 2;
  }
  const char* format = Frontend.Format == RETRO_PIXEL_FORMAT_XRGB8888 ? "XRGB8888"
                       : Frontend.Format == RETRO_PIXEL_FORMAT_RGB565 ? "RGB565"
                                                                      : "0RGB1555";
  std::printf("%ux%u %s\n", Frontend.Width, Frontend.Height, format);
  return 0;
}
