/*
 * Gives colours their text forms and maps palette numbers to RGB values. systemColorName names
 * each system colour for Color::toString, which prints either that name or the three RGB bytes,
 * following the colour's kind. palette turns a number from 0 to 15 into an RGB colour.
 */
#include "ui/color.h"

#include "platform/failure.h"

namespace qmx::ui {

// The switch has a case for every enumerator, so the fallback after it is reached only by a value
// cast from a byte that names none of them.
const char* systemColorName(SystemColor c) {
    switch (c) {
        case SystemColor::ScrollBar: return "ScrollBar";
        case SystemColor::Desktop: return "Desktop";
        case SystemColor::ActiveCaption: return "ActiveCaption";
        case SystemColor::InactiveCaption: return "InactiveCaption";
        case SystemColor::Menu: return "Menu";
        case SystemColor::Window: return "Window";
        case SystemColor::WindowFrame: return "WindowFrame";
        case SystemColor::MenuText: return "MenuText";
        case SystemColor::WindowText: return "WindowText";
        case SystemColor::CaptionText: return "CaptionText";
        case SystemColor::ActiveBorder: return "ActiveBorder";
        case SystemColor::InactiveBorder: return "InactiveBorder";
        case SystemColor::AppWorkspace: return "AppWorkspace";
        case SystemColor::Highlight: return "Highlight";
        case SystemColor::HighlightText: return "HighlightText";
        case SystemColor::ButtonFace: return "ButtonFace";
        case SystemColor::ButtonShadow: return "ButtonShadow";
        case SystemColor::GrayText: return "GrayText";
        case SystemColor::ButtonText: return "ButtonText";
        case SystemColor::InactiveCaptionText: return "InactiveCaptionText";
        case SystemColor::ButtonHighlight: return "ButtonHighlight";
        case SystemColor::DarkShadow3D: return "DarkShadow3D";
        case SystemColor::Light3D: return "Light3D";
        case SystemColor::InfoText: return "InfoText";
        case SystemColor::InfoBackground: return "InfoBackground";
    }
    // For example, a SystemColor made from the byte 30 ends up here.
    return "?";
}

// Row n of the table holds the red, green and blue bytes that are handed to rgb in that order.
Color Color::palette(int n) {
    static constexpr std::uint8_t table[16][3] = {
        {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
        {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
        {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
        {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
    };
    // Bounds are checked before indexing, so 16 or -1 fails with failure number 5 and never reads
    // past the table.
    if (n < 0 || n > 15) throw Failure(failtext::kInvalidCall, 5);
    return rgb(table[n][0], table[n][1], table[n][2]);
}

std::string Color::toString() const {
    // The kind flag decides which fields mean anything: a system colour prints only its name, and
    // its r_, g_ and b_ are ignored.
    if (system_) return std::string("System(") + systemColorName(sys_) + ")";
    return "RGB(" + std::to_string(r_) + "," + std::to_string(g_) + "," + std::to_string(b_) + ")";
}

}  // namespace qmx::ui
