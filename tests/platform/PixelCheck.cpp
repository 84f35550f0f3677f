// Checks colours in a screenshot. Each check is one argument group:
//   at X Y R G B TOL            the pixel (X, Y from the top-left) is within TOL of R G B (0..255)
//   count X0 Y0 X1 Y1 R G B TOL MIN   at least MIN pixels of the box are within TOL of R G B
//   darker X0 Y0 X1 Y1          pixel (X1, Y1) is darker than (X0, Y0) (a lit face against a shaded one)
//   print X Y                   prints the pixel (to choose values)
// Prints each failure and exits 1 when any check fails, 2 when the image cannot be read.
#include <cstdio>
#include <cstdlib>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace {

struct Image {
  int width = 0, height = 0;
  unsigned char* data = nullptr;
  const unsigned char* at(int x, int y) const { return data + (static_cast<size_t>(y) * width + x) * 3; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

bool Near(const unsigned char* p, int r, int g, int b, int tol) {
  return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

int Luma(const unsigned char* p) { return p[0] * 299 + p[1] * 587 + p[2] * 114; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: evac_pixel_check FILE.png CHECK...\n");
    return 2;
  }
  Image img;
  int channels = 0;
  img.data = stbi_load(argv[1], &img.width, &img.height, &channels, 3);
  if (!img.data) {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], stbi_failure_reason());
    return 2;
  }
  int failed = 0, checks = 0;
  auto num = [&](int i) { return std::atoi(argv[i]); };
  for (int i = 2; i < argc;) {
    const std::string kind = argv[i];
    auto need = [&](int n) {
      if (i + n >= argc) {
        std::fprintf(stderr, "check '%s' needs %d numbers\n", kind.c_str(), n);
        std::exit(2);
      }
    };
    if (kind == "at") {
      need(6);
      const int x = num(i + 1), y = num(i + 2);
      ++checks;
      if (!img.inside(x, y) || !Near(img.at(x, y), num(i + 3), num(i + 4), num(i + 5), num(i + 6))) {
        const unsigned char* p = img.inside(x, y) ? img.at(x, y) : nullptr;
        std::printf("FAIL at %d %d: expected %d %d %d (+-%d), got %d %d %d\n", x, y, num(i + 3), num(i + 4),
                    num(i + 5), num(i + 6), p ? p[0] : -1, p ? p[1] : -1, p ? p[2] : -1);
        ++failed;
      }
      i += 7;
    } else if (kind == "count") {
      need(9);
      int found = 0;
      for (int y = num(i + 2); y <= num(i + 4); ++y)
        for (int x = num(i + 1); x <= num(i + 3); ++x)
          if (img.inside(x, y) && Near(img.at(x, y), num(i + 5), num(i + 6), num(i + 7), num(i + 8))) ++found;
      ++checks;
      if (found < num(i + 9)) {
        std::printf("FAIL count %d %d %d %d: %d pixels near %d %d %d, wanted %d\n", num(i + 1), num(i + 2), num(i + 3),
                    num(i + 4), found, num(i + 5), num(i + 6), num(i + 7), num(i + 9));
        ++failed;
      }
      i += 10;
    } else if (kind == "darker") {
      need(4);
      ++checks;
      const int x0 = num(i + 1), y0 = num(i + 2), x1 = num(i + 3), y1 = num(i + 4);
      if (!img.inside(x0, y0) || !img.inside(x1, y1) || Luma(img.at(x1, y1)) >= Luma(img.at(x0, y0))) {
        std::printf("FAIL darker: %d %d is not darker than %d %d\n", x1, y1, x0, y0);
        ++failed;
      }
      i += 5;
    } else if (kind == "print") {
      need(2);
      const unsigned char* p = img.at(num(i + 1), num(i + 2));
      std::printf("%d %d: %d %d %d\n", num(i + 1), num(i + 2), p[0], p[1], p[2]);
      i += 3;
    } else {
      std::fprintf(stderr, "unknown check '%s'\n", kind.c_str());
      return 2;
    }
  }
  stbi_image_free(img.data);
  std::printf("%d checks, %d failed\n", checks, failed);
  return failed ? 1 : 0;
}
