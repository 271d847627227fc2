// The base of everything the toolkit draws: geometry in cells, a colour attribute, the visible
// and focused flags and an own Border.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <zavlin/components/border.h>

namespace Zavlin {

class ScreenBuffer;

class Component {
  public:
    Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();
    virtual void Draw(ScreenBuffer* screen) = 0;
    virtual void HandleKey(short key) = 0;

    void SetPosition(uint32_t x, uint32_t y);
    void SetSize(uint32_t height, uint32_t width);
    void SetX(uint32_t value) { x = value; }
    void SetY(uint32_t value) { y = value; }
    void SetHeight(uint32_t value) { height = value; }
    void SetWidth(uint32_t value) { width = value; }
    uint32_t& GetX() { return x; }
    uint32_t& GetY() { return y; }
    uint32_t& GetHeight() { return height; }
    uint32_t& GetWidth() { return width; }

    void SetColor(uint16_t attribute) { color = attribute; }
    // Adds the two values: the background comes already in the high nibble.
    void SetColor(uint16_t background, uint16_t foreground);
    uint16_t& GetColor() { return color; }

    void SetVisible(bool value) { visible = value; }
    bool IsVisible() const { return visible; }
    void SetFocused(bool value) { focused = value; }
    bool IsFocused() const { return focused; }

    void SetBorderStyle(BorderStyle style);
    const Border& GetBorder() const { return *border; }

  protected:
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    // Atomic because a window's flags may be changed from outside its loop thread (Close from
    // another thread hands the active flag over while the loop reads both).
    std::atomic<bool> visible = false;
    std::atomic<bool> focused = false;
    uint16_t color = 0;
    std::unique_ptr<Border> border;
};

}  // namespace Zavlin
