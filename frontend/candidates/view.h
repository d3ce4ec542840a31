// SPDX-License-Identifier: GPL-3.0-or-later
// A small retained view tree: each view knows its natural (ideal) size,
// takes the frame its parent gives it, draws itself and takes clicks.
//
// Layout follows the rules the candidate window needs: stacks give every
// child its ideal size along the stack and hand spare room to flexible
// children (spacers, fills, views that contain them); across the stack a
// flexible child takes the stack's whole extent and any other child keeps
// its ideal extent, aligned. Frames are content coordinates (top-left
// origin, y down).
#pragma once

#include "frontend/window/color.h"
#include "frontend/window/font.h"
#include "frontend/window/geometry.h"
#include "frontend/window/painter.h"
#include "frontend/window/text_measurer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kolmira {

enum class Axis { horizontal, vertical };
enum class HorizontalAlignment { leading, center, trailing };

class View {
public:
    virtual ~View() = default;

    // The natural size; computed once and kept.
    Size idealSize(const TextMeasurer& measurer);
    virtual bool flexibleWidth() const;
    virtual bool flexibleHeight() const;
    // Takes `frame` and lays out the children inside it.
    virtual void place(const Rect& frame, const TextMeasurer& measurer);
    virtual void draw(Painter& painter) const;
    // A click at `point`; returns whether a view took it.
    virtual bool click(Point point);

    const Rect& frame() const { return frame_; }
    const std::vector<std::unique_ptr<View>>& children() const { return children_; }

    // Every view of type T in the tree, depth first, this one included.
    template <typename T>
    std::vector<const T*> findAll() const {
        std::vector<const T*> found;
        collect<T>(found);
        return found;
    }

protected:
    virtual Size computeIdealSize(const TextMeasurer& measurer) = 0;
    View* addChild(std::unique_ptr<View> child);

    Rect frame_;
    std::vector<std::unique_ptr<View>> children_;

private:
    template <typename T>
    void collect(std::vector<const T*>& found) const {
        if (auto self = dynamic_cast<const T*>(this)) found.push_back(self);
        for (const auto& child : children_) child->collect<T>(found);
    }

    std::optional<Size> ideal_;
};

using ViewPtr = std::unique_ptr<View>;

// One line of text.
class TextView : public View {
public:
    TextView(std::string text, Font font, Color color)
        : text_(std::move(text)), font_(font), color_(color) {}
    void draw(Painter& painter) const override;
    const std::string& text() const { return text_; }
    const Font& font() const { return font_; }
    const Color& color() const { return color_; }

protected:
    Size computeIdealSize(const TextMeasurer& measurer) override;

private:
    std::string text_;
    Font font_;
    Color color_;
};

// Flexible empty room along `axis`, at least `minLength` long.
class SpacerView : public View {
public:
    SpacerView(Axis axis, double minLength) : axis_(axis), minLength_(minLength) {}
    bool flexibleWidth() const override { return axis_ == Axis::horizontal; }
    bool flexibleHeight() const override { return axis_ == Axis::vertical; }

protected:
    Size computeIdealSize(const TextMeasurer&) override;

private:
    Axis axis_;
    double minLength_;
};

// A rectangle filled with a colour, flexible both ways.
class FillView : public View {
public:
    explicit FillView(Color color) : color_(color) {}
    bool flexibleWidth() const override { return true; }
    bool flexibleHeight() const override { return true; }
    void draw(Painter& painter) const override;
    const Color& color() const { return color_; }

protected:
    Size computeIdealSize(const TextMeasurer&) override { return {0, 0}; }

private:
    Color color_;
};

// A horizontal rule one point high across its whole width.
class DividerView : public View {
public:
    explicit DividerView(Color color) : color_(color) {}
    bool flexibleWidth() const override { return true; }
    void draw(Painter& painter) const override;

protected:
    Size computeIdealSize(const TextMeasurer&) override { return {0, 1}; }

private:
    Color color_;
};

enum class ChevronDirection { up, down };

// A chevron drawn as two strokes, sized from a font like a symbol glyph.
class ChevronSymbolView : public View {
public:
    ChevronSymbolView(ChevronDirection direction, Font font, Color color)
        : direction_(direction), font_(font), color_(color) {}
    void draw(Painter& painter) const override;
    ChevronDirection direction() const { return direction_; }
    const Color& color() const { return color_; }

protected:
    Size computeIdealSize(const TextMeasurer&) override;

private:
    ChevronDirection direction_;
    Font font_;
    Color color_;
};

class StackView : public View {
public:
    // A horizontal stack centres its children vertically; a vertical stack
    // aligns them by `alignment`.
    StackView(Axis axis, double spacing, HorizontalAlignment alignment, std::vector<ViewPtr> children);
    bool flexibleWidth() const override;
    bool flexibleHeight() const override;
    void place(const Rect& frame, const TextMeasurer& measurer) override;

protected:
    Size computeIdealSize(const TextMeasurer& measurer) override;

private:
    Axis axis_;
    double spacing_;
    HorizontalAlignment alignment_;
};

class PaddingView : public View {
public:
    PaddingView(EdgeInsets insets, ViewPtr child);
    bool flexibleWidth() const override { return children_[0]->flexibleWidth(); }
    bool flexibleHeight() const override { return children_[0]->flexibleHeight(); }
    void place(const Rect& frame, const TextMeasurer& measurer) override;

protected:
    Size computeIdealSize(const TextMeasurer& measurer) override;

private:
    EdgeInsets insets_;
};

// A fixed width and/or height, or a minimum width, with the child aligned
// inside (centred vertically).
class FrameView : public View {
public:
    struct Options {
        std::optional<double> width{};
        std::optional<double> height{};
        std::optional<double> minWidth{};
        HorizontalAlignment alignment = HorizontalAlignment::center;
    };
    FrameView(Options options, ViewPtr child);
    bool flexibleWidth() const override;
    bool flexibleHeight() const override;
    void place(const Rect& frame, const TextMeasurer& measurer) override;

protected:
    Size computeIdealSize(const TextMeasurer& measurer) override;

private:
    Options options_;
};

// A rounded rectangle behind the child (filled), optionally a border inside
// its edge over it, and optionally the child clipped to the same shape.
class BackgroundView : public View {
public:
    struct Options {
        double cornerRadius = 0;
        Color fill{};
        Color stroke{};
        double strokeWidth = 0;
        bool clipContent = false;
    };
    BackgroundView(Options options, ViewPtr child);
    bool flexibleWidth() const override { return children_[0]->flexibleWidth(); }
    bool flexibleHeight() const override { return children_[0]->flexibleHeight(); }
    void place(const Rect& frame, const TextMeasurer& measurer) override;
    void draw(Painter& painter) const override;
    const Options& options() const { return options_; }

protected:
    Size computeIdealSize(const TextMeasurer& measurer) override;

private:
    Options options_;
};

// Takes single clicks anywhere in its frame; calls `action` only when enabled.
class TapView : public View {
public:
    TapView(std::function<void()> action, bool enabled, ViewPtr child);
    bool flexibleWidth() const override { return children_[0]->flexibleWidth(); }
    bool flexibleHeight() const override { return children_[0]->flexibleHeight(); }
    void place(const Rect& frame, const TextMeasurer& measurer) override;
    bool click(Point point) override;
    bool enabled() const { return enabled_; }

protected:
    Size computeIdealSize(const TextMeasurer& measurer) override;

private:
    std::function<void()> action_;
    bool enabled_;
};

// A named view made of others: it lays out, draws and clicks as its body.
class CompositeView : public View {
public:
    bool flexibleWidth() const override { return body().flexibleWidth(); }
    bool flexibleHeight() const override { return body().flexibleHeight(); }
    void place(const Rect& frame, const TextMeasurer& measurer) override;

protected:
    void setBody(ViewPtr body);
    View& body() const { return *children_.at(0); }
    Size computeIdealSize(const TextMeasurer& measurer) override;
};

// Helpers that read like the tree they build.
ViewPtr text(std::string text, Font font, Color color);
ViewPtr spacer(Axis axis, double minLength);
ViewPtr hstack(double spacing, std::vector<ViewPtr> children);
ViewPtr vstack(double spacing, HorizontalAlignment alignment, std::vector<ViewPtr> children);
ViewPtr padding(EdgeInsets insets, ViewPtr child);
ViewPtr framed(FrameView::Options options, ViewPtr child);

template <typename... Views>
std::vector<ViewPtr> views(Views&&... items) {
    std::vector<ViewPtr> list;
    (list.push_back(std::forward<Views>(items)), ...);
    return list;
}

}  // namespace kolmira
