// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontend/candidates/view.h"

#include <algorithm>
#include <array>

namespace kolmira {

// The first result is kept and returned for later calls, whatever measurer they pass. Layout asks
// for the same sizes repeatedly while placing nested views, and the cache spares measuring the
// text each time.
Size View::idealSize(const TextMeasurer& measurer) {
    if (!ideal_) ideal_ = computeIdealSize(measurer);
    return *ideal_;
}

// A view is rigid unless it overrides these; a stack gives its spare room only to flexible
// children.
bool View::flexibleWidth() const { return false; }
bool View::flexibleHeight() const { return false; }

// The base version only records the frame. A view with children has to override it and place them
// as well, or their frames stay unset and clicks miss them.
void View::place(const Rect& frame, const TextMeasurer&) { frame_ = frame; }

void View::draw(Painter& painter) const {
    for (const auto& child : children_) child->draw(painter);
}

// Hit testing uses the frames set by place, so layout must come first. A child that reaches beyond
// its parent's frame gets no clicks out there.
bool View::click(Point point) {
    if (!frame_.contains(point)) return false;
    // The topmost child (drawn last) gets the first chance.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if ((*it)->click(point)) return true;
    // False tells the caller that nobody took the click, so it can go on to the next view beneath.
    return false;
}

// The returned pointer doesn't own the child. It stays valid when more children are added, since
// the child itself isn't moved, but not after the child is removed.
View* View::addChild(ViewPtr child) {
    children_.push_back(std::move(child));
    return children_.back().get();
}

// Text

Size TextView::computeIdealSize(const TextMeasurer& measurer) { return measurer.size(text_, font_); }

void TextView::draw(Painter& painter) const { painter.drawText(text_, font_, frame_.origin(), color_); }

// Spacer, fill, divider

Size SpacerView::computeIdealSize(const TextMeasurer&) {
    // The spacer has no size across its axis, so it can't make a stack thicker than its other
    // children do.
    return axis_ == Axis::horizontal ? Size{minLength_, 0} : Size{0, minLength_};
}

void FillView::draw(Painter& painter) const { painter.fillRect(frame_, color_); }

void DividerView::draw(Painter& painter) const {
    // The line is always one point thick and lies along the top of the frame, however tall the
    // frame is.
    painter.fillRect({frame_.x, frame_.y, frame_.width, 1}, color_);
}

// Chevron: a symbol glyph about as wide as the font size and half as tall,
// stroked more heavily for heavier weights.

Size ChevronSymbolView::computeIdealSize(const TextMeasurer&) {
    return {font_.size * 0.9, font_.size * 0.55};
}

void ChevronSymbolView::draw(Painter& painter) const {
    // The stroke spreads half its width to each side, so one line width is taken off the symbol's
    // box to keep it inside. At size 10 and regular weight the line is 1.1 wide, and the path
    // spans 9 - 1.1 = 7.9 by 5.5 - 1.1 = 4.4.
    double lineWidth = font_.size * (font_.weight == FontWeight::regular ? 0.11 : 0.15);
    double w = font_.size * 0.9 - lineWidth;
    double h = font_.size * 0.55 - lineWidth;
    double left = frame_.midX() - w / 2;
    double top = frame_.midY() - h / 2;
    // Here y grows downwards, so the tip of the upward chevron is the point with the smaller y.
    std::array<Point, 3> points;
    if (direction_ == ChevronDirection::up)
        points = {Point{left, top + h}, Point{left + w / 2, top}, Point{left + w, top + h}};
    else
        points = {Point{left, top}, Point{left + w / 2, top + h}, Point{left + w, top}};
    painter.strokePolyline(points, lineWidth, color_);
}

// Stack

StackView::StackView(Axis axis, double spacing, HorizontalAlignment alignment, std::vector<ViewPtr> children)
    : axis_(axis), spacing_(spacing), alignment_(alignment) {
    // Null children are dropped, so a caller can pass an optional part that is absent. It then
    // takes no gap either, because gaps are counted from the stored children.
    for (auto& child : children)
        if (child) addChild(std::move(child));
}

// One flexible child makes the whole stack flexible, so nested stacks pass spare room down to it.
bool StackView::flexibleWidth() const {
    return std::any_of(children_.begin(), children_.end(), [](const auto& c) { return c->flexibleWidth(); });
}

bool StackView::flexibleHeight() const {
    return std::any_of(children_.begin(), children_.end(), [](const auto& c) { return c->flexibleHeight(); });
}

// Lengths add up along the axis and the largest child decides the other side. Children of 10 x 5
// and 20 x 8 in a row with spacing 4 give 34 x 8.
Size StackView::computeIdealSize(const TextMeasurer& measurer) {
    Size total;
    for (const auto& child : children_) {
        Size s = child->idealSize(measurer);
        if (axis_ == Axis::horizontal) {
            total.width += s.width;
            total.height = std::max(total.height, s.height);
        } else {
            total.height += s.height;
            total.width = std::max(total.width, s.width);
        }
    }
    // The size is unsigned, so for an empty stack size() - 1 would wrap round to a huge number of
    // gaps.
    if (children_.size() > 1) {
        double gaps = spacing_ * static_cast<double>(children_.size() - 1);
        (axis_ == Axis::horizontal ? total.width : total.height) += gaps;
    }
    return total;
}

void StackView::place(const Rect& frame, const TextMeasurer& measurer) {
    frame_ = frame;
    if (children_.empty()) return;
    const bool horizontal = axis_ == Axis::horizontal;
    Size ideal = idealSize(measurer);
    double spare = horizontal ? frame.width - ideal.width : frame.height - ideal.height;
    int flexible = 0;
    for (const auto& child : children_)
        flexible += horizontal ? child->flexibleWidth() : child->flexibleHeight();
    // Spare room is split evenly: a frame of 100 for an ideal width of 70 gives two flexible
    // children 15 more each. When the frame is too small nothing shrinks, and the children run
    // past its end.
    double share = spare > 0 && flexible > 0 ? spare / flexible : 0;

    double cursor = horizontal ? frame.x : frame.y;
    for (const auto& child : children_) {
        Size s = child->idealSize(measurer);
        if (horizontal) {
            double w = s.width + (child->flexibleWidth() ? share : 0);
            // Across a row, a flexible child fills the height and a rigid one is centred. The
            // alignment setting is used only by vertical stacks.
            double h = child->flexibleHeight() ? frame.height : s.height;
            child->place({cursor, frame.y + (frame.height - h) / 2, w, h}, measurer);
            cursor += w + spacing_;
        } else {
            double h = s.height + (child->flexibleHeight() ? share : 0);
            double w = child->flexibleWidth() ? frame.width : s.width;
            // Leading alignment needs no branch of its own: x stays at the frame's left edge.
            double x = frame.x;
            if (alignment_ == HorizontalAlignment::center) x += (frame.width - w) / 2;
            if (alignment_ == HorizontalAlignment::trailing) x += frame.width - w;
            child->place({x, cursor, w, h}, measurer);
            cursor += h + spacing_;
        }
    }
}

// Padding

PaddingView::PaddingView(EdgeInsets insets, ViewPtr child) : insets_(insets) { addChild(std::move(child)); }

Size PaddingView::computeIdealSize(const TextMeasurer& measurer) {
    // The wrappers from here on read their first child without a check, so they must be built with
    // a child that isn't null.
    Size s = children_[0]->idealSize(measurer);
    return {s.width + insets_.horizontal(), s.height + insets_.vertical()};
}

void PaddingView::place(const Rect& frame, const TextMeasurer& measurer) {
    frame_ = frame;
    // The child gets all that is left inside the insets, so room beyond its ideal size goes to the
    // child and not to the padding.
    children_[0]->place(insetRect(frame, insets_.leading, insets_.top, insets_.trailing, insets_.bottom), measurer);
}

// Frame

FrameView::FrameView(Options options, ViewPtr child) : options_(options) { addChild(std::move(child)); }

// A fixed width makes the frame rigid even around a flexible child. A minimum width doesn't, so
// such a child can still grow.
bool FrameView::flexibleWidth() const { return !options_.width && children_[0]->flexibleWidth(); }
bool FrameView::flexibleHeight() const { return !options_.height && children_[0]->flexibleHeight(); }

Size FrameView::computeIdealSize(const TextMeasurer& measurer) {
    Size s = children_[0]->idealSize(measurer);
    // A fixed width overrides both the minimum and the child. With a minimum of 132, a child of 41
    // gives 132 and a child of 300 gives 300.
    double w = options_.width ? *options_.width : std::max(options_.minWidth.value_or(0), s.width);
    double h = options_.height ? *options_.height : s.height;
    return {w, h};
}

void FrameView::place(const Rect& frame, const TextMeasurer& measurer) {
    frame_ = frame;
    View& child = *children_[0];
    Size s = child.idealSize(measurer);
    double w = child.flexibleWidth() ? frame.width : s.width;
    double h = child.flexibleHeight() ? frame.height : s.height;
    // A rigid child keeps its ideal width and is moved within the frame. A child of 41 in 132
    // points starts at 0 for leading, 45.5 for centre and 91 for trailing; vertically it is always
    // centred.
    double x = frame.x;
    if (options_.alignment == HorizontalAlignment::center) x += (frame.width - w) / 2;
    if (options_.alignment == HorizontalAlignment::trailing) x += frame.width - w;
    child.place({x, frame.y + (frame.height - h) / 2, w, h}, measurer);
}

// Background

BackgroundView::BackgroundView(Options options, ViewPtr child) : options_(options) { addChild(std::move(child)); }

Size BackgroundView::computeIdealSize(const TextMeasurer& measurer) { return children_[0]->idealSize(measurer); }

void BackgroundView::place(const Rect& frame, const TextMeasurer& measurer) {
    frame_ = frame;
    children_[0]->place(frame, measurer);
}

void BackgroundView::draw(Painter& painter) const {
    // The order sets the layers: fill below, content above it, and the border last, so that
    // content can't cover it. The clip is pushed and popped under the same flag, and the border is
    // drawn after the pop so that it isn't cut.
    painter.fillRoundedRect(frame_, options_.cornerRadius, options_.fill);
    if (options_.clipContent) painter.pushClip(frame_, options_.cornerRadius);
    children_[0]->draw(painter);
    if (options_.clipContent) painter.popClip();
    if (options_.strokeWidth > 0) painter.strokeRoundedRect(frame_, options_.cornerRadius, options_.stroke, options_.strokeWidth);
}

// Tap

TapView::TapView(std::function<void()> action, bool enabled, ViewPtr child)
    : action_(std::move(action)), enabled_(enabled) {
    addChild(std::move(child));
}

Size TapView::computeIdealSize(const TextMeasurer& measurer) { return children_[0]->idealSize(measurer); }

void TapView::place(const Rect& frame, const TextMeasurer& measurer) {
    frame_ = frame;
    // The child gets the same frame that click tests, so the visible area and the hit area agree.
    children_[0]->place(frame, measurer);
}

bool TapView::click(Point point) {
    if (!frame_.contains(point)) return false;
    // The whole frame is the hit area; a disabled control swallows the click.
    if (enabled_ && action_) action_();
    // No member is read after the action, because it may change the model and so replace the views
    // while this call is still running. The result doesn't depend on whether an action ran.
    return true;
}

// Composite

void CompositeView::setBody(ViewPtr body) {
    // A composite has exactly one child. The old body is destroyed here, so pointers to views
    // inside it must no longer be used.
    children_.clear();
    addChild(std::move(body));
}

Size CompositeView::computeIdealSize(const TextMeasurer& measurer) { return body().idealSize(measurer); }

void CompositeView::place(const Rect& frame, const TextMeasurer& measurer) {
    frame_ = frame;
    body().place(frame, measurer);
}

// Helpers

ViewPtr text(std::string value, Font font, Color color) {
    return std::make_unique<TextView>(std::move(value), font, color);
}
ViewPtr spacer(Axis axis, double minLength) { return std::make_unique<SpacerView>(axis, minLength); }
ViewPtr hstack(double spacing, std::vector<ViewPtr> children) {
    // The centre alignment only fills the parameter; a horizontal stack centres its rigid children
    // without reading it.
    return std::make_unique<StackView>(Axis::horizontal, spacing, HorizontalAlignment::center, std::move(children));
}
ViewPtr vstack(double spacing, HorizontalAlignment alignment, std::vector<ViewPtr> children) {
    return std::make_unique<StackView>(Axis::vertical, spacing, alignment, std::move(children));
}
ViewPtr padding(EdgeInsets insets, ViewPtr child) {
    return std::make_unique<PaddingView>(insets, std::move(child));
}
ViewPtr framed(FrameView::Options options, ViewPtr child) { return std::make_unique<FrameView>(options, std::move(child)); }

}  // namespace kolmira
