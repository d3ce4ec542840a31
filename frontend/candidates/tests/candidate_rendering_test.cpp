// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/candidates/candidate_hosting_view.h"
#include "frontend/window/image_renderer.h"
#include "frontend/window/pango_text_measurer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace kolmira {
namespace {

// Channels run from 0 to 1, so the default tolerance allows two and a half steps of an 8-bit
// channel for rounding and blending. All four channels, alpha included, have to agree.
bool near(const Color& a, const Color& b, double tolerance = 2.5 / 255) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

class CandidateRenderingTest : public ::testing::TestWithParam<double> {
protected:
    // The measurer and the renderer use the same fonts object, so text is laid out with the
    // metrics it is drawn with.
    std::shared_ptr<PangoFonts> fonts = std::make_shared<PangoFonts>();
    std::shared_ptr<CandidateModel> model =
        std::make_shared<CandidateModel>(std::make_shared<PangoTextMeasurer>(fonts));
    Palette palette = Palette::light();
    // The two callbacks are null because these tests only draw and send no clicks.
    CandidateHostingView host{model, nullptr, nullptr, palette};
};

TEST_P(CandidateRenderingTest, ImageHasFittingSizeAndSelectedPillIsAccent) {
    const double scale = GetParam();
    model->setCandidates({"আমি", "আমার", "আমরা", "ami"});
    model->setSelectedIndex(1);
    RenderedImage image = renderContent(host, *fonts, scale);
    Size size = host.fittingSize();
    // A fractional size is rounded up so that the last partial row and column get whole pixels;
    // 100.25 points at scale 1 need 101.
    EXPECT_EQ(image.width(), static_cast<int>(std::ceil(size.width * scale)));
    EXPECT_EQ(image.height(), static_cast<int>(std::ceil(size.height * scale)));

    auto pills = host.rootView().findAll<CandidatePill>();
    ASSERT_EQ(pills.size(), 4u);
    // Just inside the selected pill's left end, on its vertical middle: past
    // the capsule's curve, before the number label.
    Rect selected = pills[1]->frame();
    // Half the height is the radius of a capsule's end, so this offset brings x past the curve.
    Point inside{selected.minX() + selected.height / 2, selected.minY() + 2};
    // Views are measured in points and the image in pixels, so each coordinate is multiplied by
    // the scale; the cast then picks the pixel that contains the point.
    EXPECT_TRUE(near(image.pixel(static_cast<int>(inside.x * scale), static_cast<int>(inside.y * scale)),
                     palette.accent));
    // The same spot of an unselected pill shows the window material.
    Rect other = pills[2]->frame();
    Color material = image.pixel(static_cast<int>((other.minX() + other.height / 2) * scale),
                                 static_cast<int>((other.minY() + 2) * scale));
    EXPECT_FALSE(near(material, palette.accent));
    EXPECT_TRUE(near(material, palette.material, 4.0 / 255));
    // Rounded outer corners stay transparent.
    EXPECT_EQ(image.pixel(0, 0).alpha, 0);
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1).alpha, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, CandidateRenderingTest, ::testing::Values(1.0, 2.0));

TEST(CandidateRenderingPng, WritesAPngAndRefusesAMissingDirectory) {
    auto fonts = std::make_shared<PangoFonts>();
    auto model = std::make_shared<CandidateModel>(std::make_shared<PangoTextMeasurer>(fonts));
    model->setCandidates({"বাংলা"});
    CandidateHostingView host(model, nullptr, nullptr);
    RenderedImage image = renderContent(host, *fonts, 1.0);

    // The process id keeps test runs going on at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("kolmira-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(image.writePng(dir / "bar.png", error)) << error;
    std::ifstream png(dir / "bar.png", std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    // The PNG signature has one non-text byte before its three letters, so the comparison starts
    // at the second byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // Exactly one entry means that writing left no temporary file beside the image.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 1);

    // The missing directory isn't created: the write fails, and the message has to name the path
    // so that a user can see what was wrong.
    EXPECT_FALSE(image.writePng(dir / "missing" / "bar.png", error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kolmira
