/// @file
/// A one-row bar showing how far a piece of work has come: of its width, the first
/// width × value / maximum cells (rounded down) filled with '█' in the bar's fill colour, the rest
/// '─' in its own colour, so the two parts differ in glyph and in colour alike (on a terminal
/// outside UTF-8 they show as the line-drawing set's block and line, or '#' and '-').
#pragma once

#include <zavlin/components/control.h>

#include <cstdint>

namespace Zavlin::Controls {

/// A one-row progress bar; Tab passes over it and it takes no keys.
class ProgressBar : public Control {
  public:
    /// An empty bar of 1 row by 20 columns, maximum 100, value 0; the filled part white on
    /// green (0x2F).
    ProgressBar();
    ~ProgressBar() override;

    /// Sets the value of a full bar; the value is cut to it. 0 shows an empty bar.
    void SetMaximum(uint64_t value);
    /// The value of a full bar.
    uint64_t GetMaximum() const { return maximum; }
    /// Sets how far the work has come, at most the maximum.
    void SetValue(uint64_t value);
    /// How far the work has come.
    uint64_t GetValue() const { return value; }
    /// Sets the attribute of the filled part (the unfilled part is in the bar's colour, which is
    /// its window's while a layout placed it and none was set).
    void SetFillColor(uint16_t attribute) { fillColor = attribute; }
    /// The attribute of the filled part.
    uint16_t GetFillColor() const { return fillColor; }
    /// The number of filled cells at the present width.
    uint32_t FilledCells() const;
    /// Whether the bar shows how far the work has come as "42 %" in its middle, over the
    /// filled and the unfilled part alike (off by default).
    void SetShowsPercent(bool shows) { showsPercent = shows; }
    /// Whether the bar shows its percentage.
    bool IsShowingPercent() const { return showsPercent; }
    /// The whole percent done, rounded down: 0 for a bar whose maximum is 0.
    uint32_t Percent() const;

    /// Paints the filled and the unfilled part on the first row.
    void Draw(ScreenBuffer* screen) override;
    /// Its set width (20 columns when none is set), one row.
    Extent GetNaturalSize() const override;
    /// Ignores every key.
    void HandleKey(short key) override;
    /// Never: Tab passes over a progress bar.
    bool IsTabStop() const override { return false; }
    /// "progress bar Name, 40 %" (the value as a share of the maximum).
    std::u16string Describe() const override;

  private:
    uint64_t maximum = 100;
    uint64_t value = 0;
    uint16_t fillColor = 0x2F;
    bool showsPercent = false;
};

}  // namespace Zavlin::Controls
