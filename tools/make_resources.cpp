// Remake the window's picture, the icon and the picture bytes in the window description:
//   build/tools/make_resources app/resources
// Deterministic: rerunning it on its own output leaves every file byte for byte the same.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------- byte output

void putU16(Bytes& out, unsigned value) {
    // Low byte first, the order that BMP and ICO files use for their numbers.
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Same low-byte-first order as putU16: the picture's file size 151022, which is 0x24DEE, goes out
// as EE 4D 02 00.
void putU32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// Appends exactly 40 bytes, the size it announces in its own first field. The height is written as
// a positive number, which tells readers that the rows run from the bottom up, so callers must
// append their rows in that order.
void putBitmapInfoHeader(Bytes& out, int width, int height, int bitCount, std::uint32_t imageSize,
                         std::uint32_t pixelsPerMetre) {
    putU32(out, 40);
    putU32(out, static_cast<std::uint32_t>(width));
    putU32(out, static_cast<std::uint32_t>(height));
    putU16(out, 1);  // planes
    putU16(out, static_cast<unsigned>(bitCount));
    putU32(out, 0);  // BI_RGB
    putU32(out, imageSize);
    putU32(out, pixelsPerMetre);
    putU32(out, pixelsPerMetre);
    putU32(out, 0);  // colours used: all that the bit count allows
    putU32(out, 0);  // colours important: all
}

// Binary mode keeps line endings and image bytes exactly as given. An existing file is replaced.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file) throw std::runtime_error("cannot write '" + path + "'");
}

void writeFile(const std::string& path, const Bytes& bytes) {
    writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// Binary mode leaves "\r\n" pairs in the text, which withPictureData needs in order to continue
// the file's own line endings.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read '" + path + "'");
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// ---------------------------------------------------------------- colours and shapes

struct Colour {
    double r, g, b;
};

// The clamp lets callers pass a position that runs beyond a gradient: the end colour simply
// continues. The meadow relies on this, since it can be about 30 units deep while its gradient
// spans 24.
Colour mix(Colour from, Colour to, double amount) {
    amount = std::clamp(amount, 0.0, 1.0);
    return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount,
            from.b + (to.b - from.b) * amount};
}

Colour scaled(Colour c, double factor) { return {c.r * factor, c.g * factor, c.b * factor}; }

double distance(double x0, double y0, double x1, double y1) {
    return std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
}

bool inCircle(double x, double y, double cx, double cy, double radius) {
    return distance(x, y, cx, cy) <= radius;
}

bool inRect(double x, double y, double left, double top, double right, double bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

// Distance from a point to the segment (x0,y0)-(x1,y1).
double segmentDistance(double x, double y, double x0, double y0, double x1, double y1) {
    double dx = x1 - x0, dy = y1 - y0;
    // t is where the point projects onto the segment, 0 at the first end and 1 at the second;
    // clamping it makes points beyond an end measure to that end. The two ends must differ, or the
    // division is by zero.
    double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return distance(x, y, x0 + t * dx, y0 + t * dy);
}

// Signed distance to a rounded rectangle: negative inside.
double roundedRectDistance(double x, double y, double left, double top, double right, double bottom, double radius) {
    double cx = (left + right) / 2, cy = (top + bottom) / 2;
    // qx and qy say how far the point lies beyond the inner rectangle left after shrinking the
    // sides by the radius. For the panel the half sizes are 143.5 and 76.5, so its sharp corner
    // (6, 6) gives 10 and 10, and the result is 14.14 - 10 = 4.14: the corner is rounded off. At
    // the centre both are negative and the result is -76.5, the distance to the nearest edge.
    double qx = std::fabs(x - cx) - ((right - left) / 2 - radius);
    double qy = std::fabs(y - cy) - ((bottom - top) / 2 - radius);
    double outside = std::sqrt(std::max(qx, 0.0) * std::max(qx, 0.0) + std::max(qy, 0.0) * std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// A landform's skyline: the highest of its elliptic hills over a flat base line.
struct Hill {
    double centreX, radiusX, height;
};

// y grows downwards, so the highest hill is the smallest y. A hill adds nothing beyond its radius,
// and the test on u also keeps the square root's argument positive. For kMeadow over base 140, x =
// 150 gives 128 and x = 260 (u = 0.5) gives about 129.6.
double skyline(double x, double baseY, const std::vector<Hill>& hills) {
    double top = baseY;
    for (const Hill& hill : hills) {
        double u = (x - hill.centreX) / hill.radiusX;
        if (u * u < 1) top = std::min(top, baseY - hill.height * std::sqrt(1 - u * u));
    }
    return top;
}

// ---------------------------------------------------------------- the picture

constexpr int kPictureWidth = 301;
constexpr int kPictureHeight = 167;
// The margin is 6 on the left and top but 8 on the right and bottom, which leaves room for the
// shadow: shifted by 2.5 and 3 and fading over 3.5, it ends at about x = 299 and y = 165.5, inside
// the 301 x 167 picture.
constexpr double kPanelLeft = 6, kPanelTop = 6, kPanelRight = 293, kPanelBottom = 159, kPanelRadius = 10;

const Colour kWhite{255, 255, 255};

const std::vector<Hill> kFarHills{{40, 90, 26}, {150, 70, 16}, {252, 80, 30}};
const std::vector<Hill> kMidHills{{90, 120, 20}, {240, 110, 14}};
const std::vector<Hill> kMeadow{{150, 220, 12}};
// Nearer layers have lower base lines, that is larger y, so the farther ones show above them.
constexpr double kFarBase = 108, kMidBase = 122, kMeadowBase = 140;

Colour sky(double x, double y) {
    Colour c = mix({86, 144, 212}, {204, 228, 246}, (y - kPanelTop) / (kFarBase - kPanelTop));
    // Warm haze around the sun.
    double fromSun = distance(x, y, 245, 40);
    return mix(c, {255, 244, 214}, 0.55 / (1 + (fromSun / 22) * (fromSun / 22)));
}

Colour sun(double x, double y, Colour behind) {
    // This centre has to match the one in sky, or the haze no longer surrounds the disc.
    double fromCentre = distance(x, y, 245, 40);
    if (fromCentre > 15) return behind;
    return mix({255, 244, 176}, {255, 208, 84}, fromCentre / 15);
}

// A cloud is the union of four circles whose offsets and radii scale with size, cut off below. For
// size 22 the cut lies 7.7 under the centre.
bool inCloud(double x, double y, double cx, double cy, double size) {
    if (y > cy + 0.35 * size) return false;  // flat underside
    return inCircle(x, y, cx, cy, 0.55 * size) || inCircle(x, y, cx - 0.6 * size, cy + 0.15 * size, 0.4 * size) ||
           inCircle(x, y, cx + 0.65 * size, cy + 0.12 * size, 0.42 * size) ||
           inCircle(x, y, cx + 0.25 * size, cy - 0.3 * size, 0.38 * size);
}

Colour clouds(double x, double y, Colour behind) {
    struct Cloud { double x, y, size; };
    for (Cloud cloud : {Cloud{62, 38, 22}, Cloud{152, 24, 16}}) {
        if (inCloud(x, y, cloud.x, cloud.y, cloud.size)) {
            // depth runs from 0 just above the highest circle to 1 at the flat underside. Squaring
            // it keeps the upper part nearly white and gathers the grey near the bottom.
            double depth = (y - (cloud.y - 0.7 * cloud.size)) / (1.05 * cloud.size);
            return mix({253, 253, 255}, {214, 224, 238}, depth * depth);
        }
    }
    return behind;
}

Colour birds(double x, double y, Colour behind) {
    struct Bird { double x, y, span; };
    for (Bird bird : {Bird{118, 56, 5}, Bird{131, 49, 4}, Bird{109, 47, 3.5}}) {
        // Two strokes fall from the raised wing tips to the body at (x, y). The limit of 0.55
        // below makes them about 1.1 wide.
        double left = segmentDistance(x, y, bird.x - bird.span, bird.y - 0.6 * bird.span, bird.x, bird.y);
        double right = segmentDistance(x, y, bird.x, bird.y, bird.x + bird.span, bird.y - 0.6 * bird.span);
        if (std::min(left, right) < 0.55) return {58, 68, 88};
    }
    return behind;
}

// A small fir on the right-hand hill: two stacked triangles on a short stem.
Colour fir(double x, double y, Colour behind) {
    const double cx = 262;
    if (inRect(x, y, cx - 1.2, 104, cx + 1.2, 111)) return {96, 72, 50};
    struct Tier { double top, bottom, halfWidth; };
    // Each triangle widens from a point at its top to halfWidth at its bottom. At y = 96 the upper
    // one is 7 wide to either side, while just below it the lower one has only about 4, which
    // gives the notched outline.
    for (Tier tier : {Tier{80, 96, 7}, Tier{88, 106, 9}}) {
        if (y < tier.top || y > tier.bottom) continue;
        double half = (y - tier.top) / (tier.bottom - tier.top) * tier.halfWidth;
        if (std::fabs(x - cx) <= half) return x < cx ? Colour{60, 122, 78} : Colour{42, 98, 62};
    }
    return behind;
}

// Tests the nearest layer first, so the meadow hides the middle hills and those hide the far ones.
// The shading is measured from the skyline at this x, so it follows the shape of the hill.
Colour landscape(double x, double y, Colour behind) {
    double meadowTop = skyline(x, kMeadowBase, kMeadow);
    if (y >= meadowTop) return mix({104, 166, 70}, {66, 124, 46}, (y - meadowTop) / 24);
    double midTop = skyline(x, kMidBase, kMidHills);
    if (y >= midTop) return mix({134, 188, 98}, {104, 160, 74}, (y - midTop) / 24);
    double farTop = skyline(x, kFarBase, kFarHills);
    if (y >= farTop) return mix({150, 186, 176}, {122, 168, 140}, (y - farTop) / 34);
    return behind;
}

// The path winds from the cottage door down to the bottom of the frame.
double pathCentre(double y) { return 86 + (y - 118) * (y - 118) * 0.029; }
// The path leaves the door at y = 118 centred on x = 86 and 3 wide. By y = 158 the centre has
// moved to 132.4 and the width has grown to 19.
double pathHalfWidth(double y) { return 1.5 + (y - 118) * 0.2; }
// The limit at 118 is needed because the curve is a parabola that would swing back to the right
// above the door. It also keeps the half width at 1.5 or more, so path can divide by it.
bool onPath(double x, double y) { return y >= 118 && std::fabs(x - pathCentre(y)) <= pathHalfWidth(y); }

Colour path(double x, double y, Colour behind) {
    if (!onPath(x, y)) return behind;
    return mix({232, 216, 172}, {206, 186, 138}, std::fabs(x - pathCentre(y)) / pathHalfWidth(y));
}

// Parts are painted over one another in c, so the order of the statements decides what is in
// front: the roof covers the chimney's foot, and the door and windows cover the wall.
Colour cottage(double x, double y, Colour behind) {
    const double left = 62, right = 110, wallTop = 92, base = 118, apexX = 86, apexY = 66;
    // Soft shadow on the grass beneath.
    double shadowU = (x - 88) / 32, shadowV = (y - 118.5) / 3.2;
    Colour c = behind;
    if (shadowU * shadowU + shadowV * shadowV < 1) c = scaled(c, 0.82);
    if (inRect(x, y, 98, 70, 104, 86)) c = {150, 74, 58};  // chimney
    if (inRect(x, y, 97, 68, 105, 71)) c = {118, 58, 48};
    // Roof: triangle with a little overhang past the walls.
    if (y >= apexY && y <= wallTop + 1) {
        // The half width grows from 0 at the ridge to 28 at the wall's top. The walls reach 24 to
        // either side of the middle, which leaves 4 of overhang.
        double half = (y - apexY) / (wallTop + 1 - apexY) * 28;
        if (std::fabs(x - apexX) <= half) {
            bool eave = y > wallTop - 1.5;
            c = eave ? Colour{140, 58, 44} : mix({198, 96, 70}, {168, 72, 54}, (y - apexY) / 26);
            if (std::fabs(x - apexX) > half - 1.6) c = {140, 58, 44};
        }
    }
    if (inRect(x, y, left, wallTop + 1, right, base)) {
        c = x > 100 ? Colour{226, 210, 178} : Colour{242, 230, 204};
        if (inRect(x, y, 80, 103, 92, base)) {  // door
            c = x < 86 ? Colour{132, 86, 56} : Colour{118, 76, 50};
            if (inCircle(x, y, 89.5, 111, 0.9)) c = {236, 200, 96};
        }
        // The first rectangle is one unit larger on all sides and remains visible as the frame.
        // The second is the glass, with a cross of bars 1.2 wide through its middle.
        for (double windowLeft : {67.0, 97.0}) {
            if (inRect(x, y, windowLeft - 1, 98, windowLeft + 9, 108)) c = {255, 252, 244};
            if (inRect(x, y, windowLeft, 99, windowLeft + 8, 107))
                c = (std::fabs(x - (windowLeft + 4)) < 0.6 || std::fabs(y - 103) < 0.6)
                        ? Colour{255, 252, 244}
                        : mix({150, 200, 232}, {104, 160, 206}, (y - 99) / 8);
        }
    }
    return c;
}

Colour oak(double x, double y, Colour behind) {
    struct Blob { double x, y, radius; };
    // The loop below walks this list backwards and stops at the first hit, so blobs listed later
    // appear in front.
    const Blob crown[] = {{154, 98, 14}, {186, 98, 14}, {170, 90, 19}, {162, 76, 12}, {180, 78, 11}};
    // Light from the upper left: each blob is lit on that side and darker where it turns away.
    for (auto blob = std::rbegin(crown); blob != std::rend(crown); ++blob) {
        double fromCentre = distance(x, y, blob->x, blob->y);
        if (fromCentre > blob->radius) continue;
        // 1.414 stands for the square root of 2, the largest sum of the two offsets on a circle of
        // radius 1. lit therefore runs from about -1 at the lower right rim to 1 at the upper
        // left, and the mix amount from -0.05, which mix clamps to 0, to 0.95.
        double lit = ((blob->x - x) + (blob->y - y)) / (1.414 * blob->radius);
        return mix({44, 104, 50}, {112, 178, 82}, 0.45 + 0.5 * lit);
    }
    // Reached only where no blob covers the point, so the crown hides the tops of the trunk and
    // branches. The ground shadow comes last and stays behind both.
    bool trunk = inRect(x, y, 166, 100, 174, 132) ||
                 segmentDistance(x, y, 170, 108, 158, 96) < 1.6 || segmentDistance(x, y, 170, 106, 182, 94) < 1.6;
    if (trunk) return x < 169 ? Colour{128, 94, 62} : Colour{100, 72, 48};
    double shadowU = (x - 174) / 16, shadowV = (y - 132) / 3;
    if (shadowU * shadowU + shadowV * shadowV < 1) return scaled(behind, 0.8);
    return behind;
}

Colour flowers(double x, double y, Colour behind) {
    const Colour petals[] = {{238, 122, 164}, {250, 222, 84}, {255, 250, 246}, {196, 140, 224}};
    // The fixed seed is set anew for each sample point, so all samples see the same 46 candidate
    // positions and the picture comes out the same on every run. A generator kept between calls
    // would scatter the flowers differently for each sample.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits, which is well defined and part of the sequence.
        // The result below lies from 0 up to but not including 1.
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFF) / 65536.0;
    };
    for (int i = 0; i < 46; ++i) {
        // Both numbers are drawn before a candidate can be skipped, so a rejected flower does not
        // shift the positions of those after it. Changing the number or order of these draws
        // rearranges the whole meadow.
        double fx = 14 + next() * 272, fy = 132 + next() * 24;
        const Colour& petal = petals[i % 4];
        if (fy < skyline(fx, kMeadowBase, kMeadow) + 2 || onPath(fx, fy)) continue;
        if (inCircle(x, y, fx, fy, 1.4)) return inCircle(x, y, fx, fy, 0.5) ? Colour{250, 200, 60} : petal;
    }
    return behind;
}

// Paints from back to front. A layer hands back the colour it was given wherever it covers
// nothing, and cottage and oak also darken that colour for their shadows, so they must come after
// the landscape and the path.
Colour scene(double x, double y) {
    Colour c = sky(x, y);
    c = sun(x, y, c);
    c = clouds(x, y, c);
    c = birds(x, y, c);
    c = landscape(x, y, c);
    c = fir(x, y, c);
    c = path(x, y, c);
    c = cottage(x, y, c);
    c = oak(x, y, c);
    return flowers(x, y, c);
}

// White ground, a framed panel with a soft shadow, the scene inside it.
Colour pictureAt(double x, double y) {
    double edge = roundedRectDistance(x, y, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, kPanelRadius);
    if (edge > 0) {
        // Measuring from a point moved left and up is the same as moving the panel right and down,
        // so the shadow shows along the right and bottom edges.
        double shadow = roundedRectDistance(x - 2.5, y - 3, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom, kPanelRadius);
        return shadow < 0 ? Colour{228, 230, 234} : mix({228, 230, 234}, kWhite, shadow / 3.5);
    }
    // The outermost 1.2 units inside the panel form its dark frame.
    if (edge > -1.2) return {74, 84, 104};
    return scene(x, y);
}

std::uint8_t toByte(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::floor(value + 0.5), 0.0, 255.0));
}

// Pure red and pure blue mark the draggable lines, so the picture must never hold either.
void avoidLineColours(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
    // One step of green is enough to make the colour differ from the pure one and is hardly
    // visible. renderPixel calls this after averaging and rounding, since those could themselves
    // produce a pure colour.
    if (red == 255 && green == 0 && blue == 0) green = 1;
    if (red == 0 && green == 0 && blue == 255) green = 1;
}

// One 4 x 4 supersampled pixel, as blue, green, red.
void renderPixel(int px, int py, std::uint8_t* bgr) {
    constexpr int kSamples = 4;
    Colour sum{0, 0, 0};
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
            // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in both directions,
            // evenly spread around its centre.
            Colour c = pictureAt(px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples);
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
    // 16 is kSamples squared and has to change with it.
    std::uint8_t red = toByte(sum.r / 16), green = toByte(sum.g / 16), blue = toByte(sum.b / 16);
    avoidLineColours(red, green, blue);
    bgr[0] = blue;
    bgr[1] = green;
    bgr[2] = red;
}

Bytes makePicture() {
    // BMP rows are padded to a multiple of 4 bytes: 301 pixels take 903 bytes, so a row has 904
    // and the image 904 * 167 = 150968.
    const int rowBytes = (kPictureWidth * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(rowBytes * kPictureHeight);
    const std::uint32_t fileSize = 14 + 40 + imageSize;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    putU32(out, fileSize);
    putU32(out, 0);
    // Offset of the pixels: the 14-byte file header plus the 40-byte info header, with no palette
    // between them at 24 bits per pixel.
    putU32(out, 14 + 40);
    putBitmapInfoHeader(out, kPictureWidth, kPictureHeight, 24, imageSize, 3780);
    for (int row = kPictureHeight - 1; row >= 0; --row) {
        // Starting from zeros gives the padding byte a fixed value, which keeps the output
        // reproducible.
        Bytes line(static_cast<std::size_t>(rowBytes), 0);
        for (int column = 0; column < kPictureWidth; ++column) renderPixel(column, row, &line[column * 3]);
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// ---------------------------------------------------------------- the icon

// The sixteen VGA colours, in their usual order.
const std::uint8_t kVgaPalette[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// A framed landscape crossed by a red and a blue line; '.' is transparent.
// Letters name palette entries: K black, O olive, D dark grey, S silver, G green, L lime,
// Y yellow, A aqua, W white, R red, B blue.
const char* const kIconArt[32] = {
    "................................",
    "................................",
    "................................",
    "................................",
    ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
    ".KYYYYYYYYYYYYYYYYYYYYYYYYYYYOK.",
    ".KYOOOOOOOOOOOOOOOOOOOOOOOOOOOK.",
    ".KYODDDDDDDDDDDDDDDDDDDDDDDDOOK.",
    ".KYODAAAAAARAAABAAAAAAAAAAAWOOK.",
    ".KYODAAWWAARAAABAAAAAAAYYAAWOOK.",
    ".KYODAWWWWARAAABAAAAAAYYYYAWOOK.",
    ".KYODAAAAAARAAABAAAAAAYYYYAWOOK.",
    ".KYODAAAAAARAAABAAAWWAAYYAAWOOK.",
    ".KYODAAAAAARAAABAAWWWWAAAAAWOOK.",
    ".KYODAAAAAARAAABAAAAAAAAAAAWOOK.",
    ".KYODAAAAAARAAABAAAAAAAAAAAWOOK.",
    ".KYODAAAAAARAAABAAAAAAGGAAAWOOK.",
    ".KYODAAAGGGRGAABAAAAAGGGGAAWOOK.",
    ".KYODAGGGGGRGGGBAAAAGGGGGGAWOOK.",
    ".KYODGGGGGGRGGGBGAGGGGGGGGGWOOK.",
    ".KYODGGGGGGRGGGBGGGGGGGGGGGWOOK.",
    ".KYODLLLGGGRGGGBGGGGGLLLLLLWOOK.",
    ".KYODLLLLLLRLLLBLLLLLLLLLLLWOOK.",
    ".KYODLLLLLLRLLLBLLLLLLLLLLLWOOK.",
    ".KYODLLLLLLRLLLBLLLLLLLLLLLWOOK.",
    ".KYOWWWWWWWWWWWWWWWWWWWWWWWWOOK.",
    ".KYOOOOOOOOOOOOOOOOOOOOOOOOOOOK.",
    ".KOOOOOOOOOOOOOOOOOOOOOOOOOOOOK.",
    ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
    "................................",
    "................................",
    "................................",
};

int iconPaletteIndex(char letter) {
    switch (letter) {
        // Transparent pixels share black's index. Where the mask is set, the colour is combined
        // with the background by exclusive or, so it has to be 0 to leave the background
        // unchanged; the mask alone tells '.' from 'K'.
        case '.': case 'K': return 0;
        case 'G': return 2;
        case 'O': return 3;
        case 'S': return 7;
        case 'D': return 8;
        case 'R': return 9;
        case 'L': return 10;
        case 'Y': return 11;
        case 'B': return 12;
        case 'A': return 14;
        case 'W': return 15;
        default: throw std::runtime_error(std::string("unknown icon colour letter '") + letter + "'");
    }
}

Bytes makeIcon() {
    constexpr int kSize = 32, kColourRowBytes = kSize / 2, kMaskRowBytes = kSize / 8;
    // The loops below read columns 0 to 31 of each row without a check of their own, so a short
    // row has to be caught here.
    for (const char* line : kIconArt)
        if (std::string(line).size() != kSize) throw std::runtime_error("icon art row is not 32 pixels: " + std::string(line));
    constexpr std::uint32_t kImageBytes = kSize * (kColourRowBytes + kMaskRowBytes);
    // Info header, 16 palette entries of 4 bytes, then both bitmaps: 40 + 64 + 32 * (16 + 4) = 744
    // bytes.
    constexpr std::uint32_t kResourceBytes = 40 + 16 * 4 + kImageBytes;
    Bytes out;
    putU16(out, 0);  // reserved
    putU16(out, 1);  // icon
    putU16(out, 1);  // one image
    // Width, height, number of colours and a reserved zero, one byte apiece.
    out.insert(out.end(), {kSize, kSize, 16, 0});
    putU16(out, 1);  // planes
    putU16(out, 4);  // bits per pixel
    putU32(out, kResourceBytes);
    // The image starts right after the 6-byte icon header and its single 16-byte directory entry.
    putU32(out, 22);
    // An icon's info header counts the colour rows and the mask rows together, hence the doubled
    // height.
    putBitmapInfoHeader(out, kSize, 2 * kSize, 4, kImageBytes, 0);
    // Palette entries are stored as blue, green, red and a zero, the reverse of the table's order.
    for (const auto& entry : kVgaPalette) out.insert(out.end(), {entry[2], entry[1], entry[0], 0});
    // Two pixels share a byte with the left one in the high half: "AR" becomes 0xE9. Rows run from
    // the bottom up, as in the picture.
    for (int row = kSize - 1; row >= 0; --row)
        for (int column = 0; column < kSize; column += 2)
            out.push_back(static_cast<std::uint8_t>(iconPaletteIndex(kIconArt[row][column]) << 4 |
                                                    iconPaletteIndex(kIconArt[row][column + 1])));
    // The mask has one bit per pixel, set where the background shows through, with the leftmost
    // pixel in the highest bit. A row such as ".KK...KK." gives 80 00 00 01. Its 4 bytes need no
    // padding.
    for (int row = kSize - 1; row >= 0; --row)
        for (int byte = 0; byte < kMaskRowBytes; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (kIconArt[row][byte * 8 + bit] == '.') bits |= static_cast<std::uint8_t>(0x80 >> bit);
            out.push_back(bits);
        }
    return out;
}

// ---------------------------------------------------------------- the window description

// The picture property holds the graphic's class name, the byte count and the file.
std::string pictureDataHex(const Bytes& bitmap) {
    // The 7 is the length of the name that follows it. With the 4-byte count, 12 bytes precede the
    // bitmap file.
    Bytes data{7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
    putU32(data, static_cast<std::uint32_t>(bitmap.size()));
    data.insert(data.end(), bitmap.begin(), bitmap.end());
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t byte : data) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

std::string withPictureData(const std::string& description, const Bytes& bitmap) {
    const std::string opening = "Picture.Data = {";
    std::size_t start = description.find(opening);
    if (start == std::string::npos) throw std::runtime_error("the window description has no 'Picture.Data = {'");
    start += opening.size();
    // Hex digits and line breaks contain no '}', so the first one after the opening ends the old
    // data. Everything between the braces is replaced, which is why a second run gives the same
    // text.
    std::size_t close = description.find('}', start);
    if (close == std::string::npos) throw std::runtime_error("the window description's Picture.Data has no closing '}'");
    const std::string newline = description.compare(start, 2, "\r\n") == 0 ? "\r\n" : "\n";
    const std::string hex = pictureDataHex(bitmap);
    std::string block;
    // A line holds 64 digits, that is 32 bytes. The line break goes before each line and none
    // follows the last, so the closing brace stands directly after the final digit.
    for (std::size_t at = 0; at < hex.size(); at += 64) block += newline + "      " + hex.substr(at, 64);
    return description.substr(0, start) + block + description.substr(close);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_resources RESOURCES-DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        const Bytes picture = makePicture();
        const std::string descriptionPath = dir + "/Quenstrel0.form";
        // The description is read and rebuilt before the first file is written, so a missing or
        // malformed one ends the run with the directory unchanged. The same picture bytes go into
        // the description and the .bmp, which keeps the two in step.
        const std::string description = withPictureData(readFile(descriptionPath), picture);
        writeFile(dir + "/Quenstrel0.bmp", picture);
        writeFile(dir + "/MAINICON.ico", makeIcon());
        writeFile(descriptionPath, description);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_resources: %s\n", error.what());
        return 1;
    }
    return 0;
}
