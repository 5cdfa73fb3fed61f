/*
 * Takes a screenshot by running grim as a client of the compositor, letting it write a PPM into a
 * temporary file, and decoding that file into an RgbImage. The file is read only after grim has
 * exited successfully.
 */
#include "WaylandScreen.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ChildProcess.h"
#include "SwayCompositor.h"
#include "TemporaryFile.h"

namespace e2e {

namespace {

// A binary PPM (P6, maxval 255), as grim -t ppm writes it.
RgbImage ReadPpm(const std::string& data) {
  std::istringstream in(data);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  // Exactly one whitespace byte separates the header from the pixels. Skipping more could eat
  // pixel bytes that happen to equal a space or a newline.
  in.get();
  if (magic != "P6" || width <= 0 || height <= 0 || maxval != 255)
    throw std::runtime_error("grim wrote no 8-bit PPM image");
  const std::size_t offset = std::size_t(in.tellg());
  // A 2x1 image with the header "P6\n2 1\n255\n" has offset 11 and needs 11 + 2 * 1 * 3 = 17
  // bytes. Bytes beyond that are ignored.
  if (data.size() < offset + std::size_t(width) * height * 3) throw std::runtime_error("grim's image is cut short");
  RgbImage image(width, height);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data() + offset);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x, bytes += 3) image.Set(x, y, {bytes[0], bytes[1], bytes[2]});
  return image;
}

}  // namespace

RgbImage WaylandScreen::Capture(const Rect& area) const {
  // An empty area never starts grim; a negative side counts as 0.
  if (area.width <= 0 || area.height <= 0) return RgbImage(std::max(area.width, 0), std::max(area.height, 0));
  TemporaryFile image("grim-capture"), errors("grim-errors");
  // grim's region format, such as "10,20 300x200".
  const std::string geometry = std::to_string(area.x) + "," + std::to_string(area.y) + " " +
                               std::to_string(area.width) + "x" + std::to_string(area.height);
  ChildProcess grim({"grim", "-t", "ppm", "-g", geometry, image.Path()},
                    compositor_.ForClients(Environment::Inherited()), ChildOutput{"/dev/null", errors.Path()});
  const auto status = grim.WaitForExit(std::chrono::seconds(30));
  // No status, an abnormal end and a nonzero code all count as failure.
  if (!status || !status->exitedNormally || status->code != 0)
    throw std::runtime_error("grim could not read " + geometry + " back: " + errors.Contents());
  return ReadPpm(image.Contents());
}

}  // namespace e2e
