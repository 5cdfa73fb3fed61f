// demo_screenshot <program> <out.png>
//
// Shows the program where no display is at hand: runs it on a private
// virtual X server, clicks "Draw Lines" as a user would, saves the window's
// client area as a PNG and prints the file's path.

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "FormLayout.h"
#include "FormSession.h"
#include "PngWriter.h"

namespace {

std::string AbsolutePath(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

void TakeScreenshot(const std::string& program, const std::string& pngPath) {
  e2e::FormSession session(program);
  session.ClickDrawLines();
  if (!session.WaitForLines(e2e::form::kRedColumn, e2e::form::kBlueColumn))
    throw std::runtime_error("the red and blue lines did not appear after clicking \"Draw Lines\"");
  e2e::WritePng(session.CaptureClient(), pngPath);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: demo_screenshot <program> <out.png>\n";
    return 2;
  }
  try {
    TakeScreenshot(argv[1], argv[2]);
    std::cout << AbsolutePath(argv[2]) << '\n';
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "demo_screenshot: " << error.what() << '\n';
    return 1;
  }
}
