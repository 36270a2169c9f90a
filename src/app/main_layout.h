#pragma once

// The arrangement of the main window, computed from its inner size in twips (1/1440
// inch): the left column with the parameter panel and one panel below it, the plot
// frame to its right with the plot and axis pictures. Pure: the window applies it.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kvn::app {

inline constexpr int kTwipsPerInch = 1440;

// Twips to device pixels and back at a logical DPI, rounded to the nearest pixel.
int twipsToPixels(int twips, double dpi);
int pixelsToTwips(int pixels, double dpi);

struct LayoutInputs {
    int width = 0;  // inner scale width, twips
    int height = 0; // inner scale height, twips
    bool minimised = false;
    bool xTime = false;           // gf_XIsTime: the second plot below P1
    bool lumiDetectorOn = false;  // gLumiDetector is "启用发光检测仪"
    // The sizes a too small window keeps.
    int framePicWidth = 0;
    int framePicHeight = 0;
    int textListHeight = 0;
};

// One control's place, relative to its container: Frame_Pic, Text_List, the panels and
// the toolbar-row controls to the window; Pic to Frame_Pic; the pictures and readouts
// to Pic. A size left out keeps the control's own.
struct Placement {
    QString name;
    int left = 0;
    int top = 0;
    std::optional<int> width;
    std::optional<int> height;
};

struct MainLayout {
    std::vector<Placement> places; // in the order of the layout pass
    // Visibility the pass decides; controls not named keep theirs.
    std::vector<std::pair<QString, bool>> visible;

    const Placement* find(const QString& name) const;
};

// The panels at the bottom of the left column, in their order.
const std::vector<QString>& leftColumnPanels();

// Form_Resize's geometry. Nothing when the window is minimised.
std::optional<MainLayout> computeLayout(const LayoutInputs& in);

// How far the progress bar PicCourse reaches up into a placed control (the taller panels of
// the left column, the overlay panel), in twips, 0 where it does not: the panel's controls
// keep above it, so that the bar covers none of them.
int footUnderProgress(const MainLayout& layout, const QString& panel);

} // namespace kvn::app
