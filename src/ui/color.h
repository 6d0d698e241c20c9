#pragma once
// A colour as the windows hold it: either a plain RGB value or one of the
// desktop's named system colours, which only the renderer turns into pixels.
// Two colours are equal only when they are the same kind and value: the
// button-face system colour is not equal to any RGB value, even one that
// happens to look the same on screen (the run/stop button relies on this).
#include <cstdint>
#include <string>

namespace qmx::ui {

// Numbered as the desktop numbers its system colours ("system colour 0" is
// the scroll-bar colour).
enum class SystemColor : std::uint8_t {
    ScrollBar = 0,
    Desktop = 1,
    ActiveCaption = 2,
    InactiveCaption = 3,
    Menu = 4,
    Window = 5,
    WindowFrame = 6,
    MenuText = 7,
    WindowText = 8,
    CaptionText = 9,
    ActiveBorder = 10,
    InactiveBorder = 11,
    AppWorkspace = 12,
    Highlight = 13,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonShadow = 16,
    GrayText = 17,
    ButtonText = 18,
    InactiveCaptionText = 19,
    ButtonHighlight = 20,
    DarkShadow3D = 21,
    Light3D = 22,
    InfoText = 23,
    InfoBackground = 24,
};

const char* systemColorName(SystemColor c);

class Color {
public:
    constexpr Color() = default;  // black
    static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        Color c;
        c.r_ = r;
        c.g_ = g;
        c.b_ = b;
        return c;
    }
    static constexpr Color system(SystemColor s) {
        Color c;
        c.system_ = true;
        c.sys_ = s;
        return c;
    }
    // Colour n (0..15) of the classic 16-colour palette: 0 black, 9 light
    // blue (0,0,255), 10 light green (0,255,0), 15 bright white. Any other
    // n fails with the platform's invalid-call failure.
    static Color palette(int n);

    constexpr bool isSystem() const { return system_; }
    // Meaningful only for a system colour.
    constexpr SystemColor systemColor() const { return sys_; }
    // Meaningful only for an RGB colour.
    constexpr std::uint8_t red() const { return r_; }
    constexpr std::uint8_t green() const { return g_; }
    constexpr std::uint8_t blue() const { return b_; }

    friend constexpr bool operator==(const Color& a, const Color& b) {
        if (a.system_ != b.system_) return false;
        if (a.system_) return a.sys_ == b.sys_;
        return a.r_ == b.r_ && a.g_ == b.g_ && a.b_ == b.b_;
    }

    // "RGB(0,255,0)" or "System(ButtonFace)".
    std::string toString() const;

private:
    bool system_ = false;
    SystemColor sys_ = SystemColor::ScrollBar;
    std::uint8_t r_ = 0, g_ = 0, b_ = 0;
};

namespace colors {
inline constexpr Color Black = Color::rgb(0, 0, 0);
inline constexpr Color White = Color::rgb(255, 255, 255);
inline constexpr Color Red = Color::rgb(255, 0, 0);
inline constexpr Color Green = Color::rgb(0, 255, 0);
inline constexpr Color Blue = Color::rgb(0, 0, 255);
// The grey of an output button that is switched off.
inline constexpr Color LightGrey = Color::rgb(212, 208, 200);
inline constexpr Color ButtonFace = Color::system(SystemColor::ButtonFace);
inline constexpr Color ButtonText = Color::system(SystemColor::ButtonText);
inline constexpr Color Window = Color::system(SystemColor::Window);
inline constexpr Color WindowText = Color::system(SystemColor::WindowText);
inline constexpr Color Highlight = Color::system(SystemColor::Highlight);
inline constexpr Color HighlightText = Color::system(SystemColor::HighlightText);
inline constexpr Color ScrollBar = Color::system(SystemColor::ScrollBar);
}  // namespace colors

}  // namespace qmx::ui
