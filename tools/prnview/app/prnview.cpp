// prnview [--family=escp|pcpr] [--width=80|136] [--page-length=INCH]
//         [--out-dir DIR] STREAMFILE
//
// Renders a collected printer stream into DIR/page-001.png, page-002.png, ...
// Codes the emulator does not know, and places where something was printed
// over something else, are listed on standard error.  Exit status: 0 clean,
// 1 unknown codes or overprints, 2 usage, file or font errors.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/prnview/prnview.h"

namespace {

constexpr const char* kUsage =
    "usage: prnview [--family=escp|pcpr] [--width=80|136] [--page-length=INCH]\n"
    "               [--out-dir DIR] STREAMFILE\n";

int Usage(const std::string& why) {
  std::cerr << "prnview: " << why << "\n" << kUsage;
  return 2;
}

// "--name=value" or "--name value"; advances i past what it takes.
bool Option(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
            std::string& value) {
  const std::string& a = args[i];
  if (a.rfind(name + "=", 0) == 0) {
    value = a.substr(name.size() + 1);
    return true;
  }
  if (a == name && i + 1 < args.size()) {
    value = args[++i];
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  prnview::Options opt;
  std::string out_dir = ".", file, v;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (Option(args, i, "--family", v)) {
      if (v == "escp") opt.family = prnview::Family::kEscP;
      else if (v == "pcpr") opt.family = prnview::Family::kPcPr;
      else return Usage("--family is escp or pcpr");
    } else if (Option(args, i, "--width", v)) {
      if (v == "80") opt.columns = 80;
      else if (v == "136") opt.columns = 136;
      else return Usage("--width is 80 or 136");
    } else if (Option(args, i, "--page-length", v)) {
      try {
        std::size_t used = 0;
        opt.page_length_inch = std::stod(v, &used);
        if (used != v.size()) throw std::invalid_argument(v);
      } catch (const std::exception&) {
        return Usage("--page-length takes a length in inches");
      }
    } else if (Option(args, i, "--out-dir", v)) {
      out_dir = v;
    } else if (args[i].rfind("--", 0) == 0 || !file.empty()) {
      return Usage("unexpected argument " + args[i]);
    } else {
      file = args[i];
    }
  }
  if (file.empty()) return Usage("no stream file given");

  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "prnview: cannot open " << file << "\n";
    return 2;
  }
  const std::vector<std::uint8_t> stream((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::cerr << "prnview: error reading " << file << "\n";
    return 2;
  }

  prnview::Render r;
  try {
    const auto fonts = prnview::LoadFonts(opt.font_dir);
    r = prnview::RenderStream(stream, opt, *fonts);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }

  for (const prnview::Problem& p : r.problems) {
    std::fprintf(stderr, "prnview: offset %zu (0x%zX): %s: %s\n", p.offset, p.offset, p.bytes.c_str(),
                 p.message.c_str());
  }
  auto describe = [&](int i) {
    const prnview::Item& it = r.items[static_cast<std::size_t>(i)];
    return std::string(it.kind == prnview::InkKind::kText ? "text" : "bit image") + " at offset " +
           std::to_string(it.offset);
  };
  for (const prnview::Overprint& o : r.overprints) {
    std::fprintf(stderr, "prnview: page %d: %s printed over %s (%d dots, x %d-%d, rows %d-%d)\n",
                 o.page + 1, describe(o.second_item).c_str(), describe(o.first_item).c_str(), o.dots,
                 o.box.x, o.box.Right() - 1, o.box.y, o.box.Bottom() - 1);
  }

  std::error_code ec;
  std::filesystem::create_directories(out_dir, ec);
  for (std::size_t p = 0; p < r.pages.size(); ++p) {
    char name[32];
    std::snprintf(name, sizeof name, "page-%03zu.png", p + 1);
    const std::string path = (std::filesystem::path(out_dir) / name).string();
    try {
      prnview::WritePng(r.pages[p], r.dpi_x, r.dpi_y, path);
    } catch (const std::exception& e) {
      std::cerr << e.what() << "\n";
      return 2;
    }
  }

  int texts = 0, images = 0;
  for (const prnview::Item& it : r.items) (it.kind == prnview::InkKind::kText ? texts : images)++;
  std::printf("%s: %s, %d columns, %zu page(s) of %d x %d dots at %d dpi into %s\n", file.c_str(),
              prnview::FamilyName(r.family), r.columns, r.pages.size(), r.page_width, r.page_height,
              r.dpi_x, out_dir.c_str());
  std::printf("%d text run(s), %d bit-image band(s), %zu unknown code(s), %zu overprint(s)\n", texts,
              images, r.problems.size(), r.overprints.size());
  return r.problems.empty() && r.overprints.empty() ? 0 : 1;
}
