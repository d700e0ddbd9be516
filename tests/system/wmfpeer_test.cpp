// A metafile our recorder writes, rendered by libwmf's wmf2svg: the same shapes and colours.
#include "tests/peertool.h"
#include "toolkit/system/metafiledevice.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A drawn element reduced to what both sides can be compared by. Outlines of filled shapes are not
// kept.
struct Shape
{
    std::string kind;         // rect, ellipse, line, polygon
    std::vector<double> nums; // rect: x y w h; ellipse: cx cy rx ry; line: x1 y1 x2 y2;
                              // polygon: the points
    std::string paint;        // the fill colour, or for a line its stroke colour
};

// Returns the quoted value of an attribute, or an empty text if there is none. A match counts only
// at the start or after white space: searching "x" in an ellipse meets the end of rx="18" first,
// sees the r before it and goes on.
std::string Attribute(const std::string& element, const std::string& name)
{
    size_t at = 0;
    while ((at = element.find(name + "=\"", at)) != std::string::npos &&
           (at == 0 || !std::isspace(static_cast<unsigned char>(element[at - 1]))))
        ++at;
    if (at == std::string::npos)
        return "";
    // The 3 below then covers the blank, the equals sign and the opening quote. In <rect x="4" the
    // x is at 6, so at becomes 5 and the value starts at 5 + 1 + 3 = 9.
    --at; // as if the attribute were preceded by one blank
    const size_t start = at + name.size() + 3;
    return element.substr(start, element.find('"', start) - start);
}

// Takes the text between "name:" and the next semicolon, or up to the end for the last entry. The
// colon is part of the search, so "fill" does not match "fill-rule".
std::string StyleValue(const std::string& style, const std::string& name)
{
    const size_t at = style.find(name + ":");
    if (at == std::string::npos)
        return "";
    const size_t start = at + name.size() + 1;
    const size_t end = style.find(';', start);
    std::string v = style.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!v.empty() && v.back() == ' ')
        v.pop_back();
    return v;
}

// Cuts the text at angle brackets instead of parsing XML, and keeps the four known kinds in
// document order. That order is the drawing order, which the comparison by index depends on.
std::vector<Shape> ParseSvg(const std::string& svg)
{
    std::vector<Shape> shapes;
    size_t at = 0;
    while ((at = svg.find('<', at)) != std::string::npos) {
        const size_t end = svg.find('>', at);
        const std::string element = svg.substr(at, end - at);
        // Moved on before the element is examined, so that the continue for other elements cannot
        // loop forever. If no '>' follows, at becomes npos and the search ends.
        at = end;
        Shape s;
        const size_t nameEnd = element.find_first_of(" \t\n", 1);
        s.kind = element.substr(1, nameEnd - 1);
        const std::string style = Attribute(element, "style");
        const char* names[4] = {};
        if (s.kind == "rect") {
            const char* n[4] = {"x", "y", "width", "height"};
            std::copy(n, n + 4, names);
        } else if (s.kind == "ellipse") {
            const char* n[4] = {"cx", "cy", "rx", "ry"};
            std::copy(n, n + 4, names);
        } else if (s.kind == "line") {
            const char* n[4] = {"x1", "y1", "x2", "y2"};
            std::copy(n, n + 4, names);
        } else if (s.kind != "polygon") {
            continue;
        }
        if (s.kind == "polygon") {
            std::string points = Attribute(element, "points");
            // Points may be separated by commas or blanks; with blanks only, the stream can read
            // all coordinates as one row of numbers.
            for (char& c : points)
                if (c == ',')
                    c = ' ';
            std::istringstream in(points);
            double v;
            while (in >> v)
                s.nums.push_back(v);
        } else {
            // atof ignores a unit after the number and gives 0 for a missing attribute.
            for (const char* n : names)
                s.nums.push_back(std::atof(Attribute(element, n).c_str()));
        }
        s.paint = StyleValue(style, s.kind == "line" ? "stroke" : "fill");
        shapes.push_back(s);
    }
    return shapes;
}

} // namespace

TEST(WmfPeer, Wmf2SvgDrawsTheSameShapesAndColours)
{
    const std::string tool = peertool::Find("wmf2svg");
    if (tool.empty())
        GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    // In pixels of an 80 x 60 frame, the frame painted first: libwmf fits what is drawn into
    // its picture, so the frame keeps the scale at about 1.
    MetaFileDevice dev(MapMode(MAP_PIXEL), Size(80, 60));
    dev.ChangePen(Pen(PEN_NULL));
    dev.ChangeFillInBrush(Brush(Color(COL_WHITE)));
    // Rectangles include their right and bottom edges: 0 to 79 and 0 to 59 give the 80 x 60
    // expected below, and 4 to 35 gives a width of 32.
    dev.DrawRect(Rectangle(0, 0, 79, 59));
    dev.ChangeFillInBrush(Brush(Color::FromRgb8(0xFF, 0, 0)));
    dev.DrawRect(Rectangle(4, 4, 35, 25));
    dev.ChangeFillInBrush(Brush(Color::FromRgb8(0, 0x80, 0)));
    // From 40 to 75 are 36 pixels, so the radius is 18 and the centre 40 + 18 = 58. Vertically 4
    // to 25 are 22 pixels, giving radius 11 and centre 15.
    dev.DrawEllipse(Rectangle(40, 4, 75, 25));
    // The shapes before had no outline, but the line needs a pen to be visible. The pen stays set
    // for the polygon, where only the fill is compared.
    dev.ChangePen(Pen(Color::FromRgb8(0x80, 0, 0x80)));
    dev.DrawLine(Point(2, 55), Point(78, 35));
    const Point tri[3] = {Point(10, 30), Point(30, 30), Point(20, 50)};
    dev.ChangeFillInBrush(Brush(Color::FromRgb8(0, 0, 0xFF)));
    dev.DrawPolygon(Polygon(3, tri));
    const HMETAFILE mf = dev.Close();
    std::vector<uint8_t> bytes;
    // The bytes are copied out first, since the handle is gone after the delete.
    ASSERT_TRUE(GetMetaFileBytes(mf, bytes));
    EXPECT_TRUE(DeleteMetaFile(mf));

    // As a placeable metafile of 96 units per inch, the frame as its box.
    peertool::TempDir dir;
    const std::string wmf = dir.File("picture.wmf"), svg = dir.File("picture.svg");
    uint16_t head[11] = {0xCDD7, 0x9AC6, 0, 0, 0, 80, 60, 96, 0, 0, 0};
    // The last word is the checksum, the XOR of the ten words before it. Here 0xCDD7 ^ 0x9AC6 =
    // 0x5711, and with 80, 60 and 96 it becomes 0x571D. A changed size needs a new checksum, so it
    // is computed and not written as a constant.
    for (int i = 0; i < 10; ++i)
        head[10] ^= head[i];
    FILE* f = std::fopen(wmf.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(head, 2, 11, f); // little-endian host
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // The quotes keep paths with blanks in one piece for the shell.
    ASSERT_TRUE(peertool::Run("'" + tool + "' -o '" + svg + "' '" + wmf + "' 2>&1"));
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();

    const std::vector<Shape> want = {
        {"rect", {0, 0, 80, 60}, "white"},
        {"rect", {4, 4, 32, 22}, "red"},
        {"ellipse", {58, 15, 18, 11}, "green"},
        {"line", {2, 55, 78, 35}, "purple"},
        {"polygon", {10, 30, 30, 30, 20, 50}, "blue"},
    };
    const std::vector<Shape> got = ParseSvg(text.str());
    // A different count ends the test here, before the loop indexes got, and prints the whole SVG.
    ASSERT_EQ(got.size(), want.size()) << text.str();
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << i;
        EXPECT_EQ(got[i].paint, want[i].paint) << i;
        ASSERT_EQ(got[i].nums.size(), want[i].nums.size()) << i;
        // The tolerance of 1.5 units absorbs rounding and the scale that is only about 1.
        for (size_t k = 0; k < want[i].nums.size(); ++k)
            EXPECT_NEAR(got[i].nums[k], want[i].nums[k], 1.5) << "shape " << i << " value " << k;
    }
}
