// startup_profile
//
// Where the program's start-up time and memory go: the steps of its
// start-up done one by one in this process, on $DISPLAY, each timed and
// followed by the resident memory it added. The program's own form class,
// window description and picture are linked in, so the figures are the
// program's. What is left of the start-up measured from outside (process
// start, window creation, mapping, first paint) is the rest.
//
// fontconfig reads its configuration on a thread of its own from the moment
// the display opens, so the steps before the font's share the machine with
// it, and their resident memory includes what it has read so far.
//
// The build stores the description in its binary form; the program parsed
// its text form before. Both are read here, once in the order of start-up
// and then many times each for their medians.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iomanip>
#include <iterator>
#include <string>
#include <vector>

#include "BmpDecoder.h"
#include "FormParser.h"
#include "FormStreamReader.h"
#include "Forms.h"
#include "Quenstrel0.h"
#include "Resources.h"
#include "Statistics.h"
#include "TApplication.h"
#include "TBitmap.h"
#include "WindowSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string name; status >> name;) {
    if (name == field) {
      long kib = -1;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 16, '\n');
  }
  return -1;
}

class Profile {
 public:
  Profile() : last_(Clock::now()), lastResident_(StatusKiB("VmRSS:")) {
    std::cout << "Start-up of Quenstrel, step by step in one process\n"
              << "resident at main() (program and shared libraries): " << lastResident_ << " KiB\n\n"
              << std::left << std::setw(66) << "step" << std::right << std::setw(10) << "ms"
              << std::setw(16) << "+resident KiB\n";
  }

  void Step(const std::string& name) {
    const auto now = Clock::now();
    const long resident = StatusKiB("VmRSS:");
    const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
    std::cout << std::left << std::setw(66) << name << std::right << std::fixed << std::setprecision(2)
              << std::setw(10) << ms << std::setw(15) << resident - lastResident_ << "\n";
    totalMs_ += ms;
    last_ = Clock::now();
    lastResident_ = StatusKiB("VmRSS:");
  }

  // Starts the next step from here: what came since is not the program's.
  void Restart() {
    last_ = Clock::now();
    lastResident_ = StatusKiB("VmRSS:");
  }

  void Summary() {
    std::cout << "\nsum of the steps: " << std::setprecision(2) << totalMs_ << " ms; resident now "
              << StatusKiB("VmRSS:") << " KiB, peak " << StatusKiB("VmHWM:") << " KiB\n";
  }

 private:
  Clock::time_point last_;
  long lastResident_;
  double totalMs_ = 0;
};

// The picture's BMP file inside Image1's Picture.Data: class name, count, file.
std::vector<std::uint8_t> PictureFile(const TFormObject& form) {
  for (const TFormObject& child : form.Children)
    for (const TFormProperty& property : child.Properties)
      if (property.Name == "Picture.Data") {
        const std::vector<std::uint8_t>& data = property.Value.Bytes;
        const std::size_t header = 1u + data.at(0) + 4u;
        return std::vector<std::uint8_t>(data.begin() + long(header), data.end());
      }
  throw Exception("the description has no Picture.Data");
}

std::string ReadText(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Exception(std::string("cannot read ") + path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string KiB(std::size_t bytes) { return std::to_string(bytes / 1024) + " KiB"; }

// The median time of reading the description `count` times over.
template <class Read>
double MedianMs(int count, const Read& read) {
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    const TFormObject tree = read();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return bench::Median(times);
}

void Run() {
  Profile profile;
  Application->Initialize();
  profile.Step("backend module loaded, display connection and set-up");
  const std::string_view stored = RequireResource("TFORM1");
  const std::string text = ReadText(QUENSTREL_DESCRIPTION_TEXT);
  profile.Restart();
  {
    const TFormObject tree = ReadFormStream(stored);
    profile.Step("description reading, its binary form (" + KiB(stored.size()) + ", as stored)");
    const TFormObject parsed = ParseFormDescription(text);
    profile.Step("  for comparison: parsing its text form (" + KiB(text.size()) + ", as stored before)");
    const std::vector<std::uint8_t> file = PictureFile(tree);
    const DecodedImage picture = DecodeBmp(file.data(), file.size());
    profile.Step("picture decoding (" + std::to_string(picture.Width) + " x " +
                 std::to_string(picture.Height) + ")");
  }
  profile.Step("the trees and decoded copy freed again");
  Application->CreateForm(Form1);
  profile.Step("form creation (reads and decodes again, builds components)");
  Form1->Font()->Handle();
  profile.Step("font set-up: rest of fontconfig's start, first font opened (Xft)");
  const DecodedImage& image = dynamic_cast<TBitmap&>(*Form1->Image1->Picture->Graphic()).Image();
  const TNativeImage uploaded = WindowSystem().CreateImage(image);
  profile.Step("picture upload to the X server (" + std::to_string(image.Pixels.size() * 4 / 1024) +
               " KiB decoded, let go of after)");
  WindowSystem().DestroyImage(uploaded);
  profile.Summary();
  delete Form1;

  constexpr int kReads = 25;
  const double binaryMs = MedianMs(kReads, [&] { return ReadFormStream(stored); });
  const double textMs = MedianMs(kReads, [&] { return ParseFormDescription(text); });
  std::cout << std::setprecision(3) << "\ndescription read, median of " << kReads << ": binary form " << binaryMs
            << " ms, text form " << textMs << " ms (" << std::setprecision(1) << textMs / binaryMs << " x)\n";
}

}  // namespace

int main() {
  try {
    Run();
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "startup_profile: " << error.what() << '\n';
    return 1;
  }
}
