// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/window/pango_text_measurer.h"

#include <pango/pangocairo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolmira {
namespace {

const Font text17 = Font::system(17);

// Splits UTF-8 into its code points (each as its own string).
std::vector<std::string> codePoints(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

class PangoTextMeasurerTest : public ::testing::Test {
protected:
    std::shared_ptr<PangoFonts> fonts = std::make_shared<PangoFonts>();
    PangoTextMeasurer measurer{fonts};
};

TEST_F(PangoTextMeasurerTest, ConjunctsAreShapedNotSummed) {
    // Each of these joins consonants through the virama (or a reph, or a
    // vowel sign that wraps its consonant); measured alone, the virama and
    // the signs are drawn on dotted circles and take much more room.
    for (std::string word : {"ক্ষ্ম", "রাষ্ট্র", "স্বপ্ন", "জ্যোৎস্না", "কর্ম", "কৌশল"}) {
        SCOPED_TRACE(word);
        double whole = measurer.width(word, text17);
        double sum = 0;
        for (const auto& cp : codePoints(word)) sum += measurer.width(cp, text17);
        EXPECT_GT(whole, 0);
        EXPECT_LT(whole, sum * 0.9);
    }
}

TEST_F(PangoTextMeasurerTest, BengaliHasAFontAndNoUnknownGlyphs) {
    PangoLayout* layout = pango_layout_new(fonts->context());
    pango_layout_set_font_description(layout, fonts->description(text17));
    const std::string text = "বাংলাদেশ আমার সোনার বাংলা";
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0);
    g_object_unref(layout);
}

TEST_F(PangoTextMeasurerTest, WidthsArePositiveStableAndCached) {
    const std::vector<std::pair<std::string, Font>> samples = {
        {"বাংলা", text17},
        {"ami", text17},
        {"7", Font::system(8, FontWeight::medium, FontDesign::rounded)},
        {"2 / 3", Font::system(10, FontWeight::medium, FontDesign::rounded)},
    };
    std::vector<Size> first;
    for (const auto& [text, font] : samples) {
        Size s = measurer.size(text, font);
        EXPECT_GT(s.width, 0) << text;
        EXPECT_GT(s.height, font.size * 0.9) << text;
        first.push_back(s);
    }
    EXPECT_EQ(measurer.cachedCount(), samples.size());
    measurer.clearCache();
    PangoTextMeasurer fresh{fonts};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(measurer.size(samples[i].first, samples[i].second), first[i]) << samples[i].first;
        EXPECT_EQ(fresh.size(samples[i].first, samples[i].second), first[i]) << samples[i].first;
    }
}

TEST_F(PangoTextMeasurerTest, SizeAndWeightChangeTheWidth) {
    double small = measurer.width("বাংলা", Font::system(8));
    double large = measurer.width("বাংলা", Font::system(16));
    EXPECT_NEAR(large, 2 * small, 0.05 * large);  // unhinted: widths scale with the size
    EXPECT_GE(measurer.width("Kolmira", Font::system(17, FontWeight::semibold)),
              measurer.width("Kolmira", Font::system(17)));
    EXPECT_EQ(measurer.width("", text17), 0);
}

TEST_F(PangoTextMeasurerTest, InvalidUtf8IsMeasuredWithoutHarm) {
    // A byte that is not UTF-8 is measured as U+FFFD, as the painter draws it.
    EXPECT_DOUBLE_EQ(measurer.width(std::string("a\xff" "b"), text17), measurer.width("a\uFFFDb", text17));
}

}  // namespace
}  // namespace kolmira
