/*
 * Turns up to eight typed standards into a least-squares line, its plot and a conversion from peak
 * height to concentration. RefitStdCurve() is the hub: it reads the boxes, sorts and counts the
 * rows, writes them back, fits and draws. The box texts are its source, so a handler that supplies
 * standards fills the boxes first and refits after. StdC, StdP and mUsed then hold the sorted
 * standards, used ones in front, for the fit, the plot and a save. Handlers touch no widget; they
 * set texts, flags, colours and a focus name for the window to show.
 */
#include "analysis/std_curve.h"

#include "analysis/line_fit.h"
#include "analysis/std_curve_file.h"
#include "core/number_text.h"
#include "core/user_messages.h"
#include "experiment/file_paths.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace kvn::analysis {

namespace {

// The dialog proposes the name with its extension.
QString fileNameOf(const QString& path)
{
    // The extra one skips the separator: with the folder "D:/data", "D:/data/a.StdL" gives
    // "a.StdL".
    const QString folder = GetFileDir(path);
    return folder.isEmpty() ? path : path.mid(folder.size() + 1);
}

// The limit lies below the 3.4E38 marker, so a marker that has been through text and back still
// counts as unused.
bool isUsed(float concentration) { return concentration < kUnusedFrom; }

const QString kEntryPicture = QStringLiteral("0.000000E-00");

} // namespace

StdCurve::StdCurve(int plotWidth, int plotHeight) : PStd(plotWidth, plotHeight)
{
    // Zero is a valid concentration, so an empty row needs a marker of its own; rows filled with
    // zeros would count as standards at the origin.
    StdC.fill(kUnusedConcentration);
}

void StdCurve::Form_Load(const QString& dataFolder)
{
    // No file is opened here; the path only gives the dialogs their folder and the save dialog its
    // proposed name.
    StdPath = dataFolder + QLatin1Char('/') + kStdFileName;
}

void StdCurve::Cmd_Modify_Click()
{
    // A refit locks the entries again, so this handler has to open them before each round of
    // typing.
    Frame_Enable = true;
    for (auto* column : {&Text_C, &Text_P})
        for (TextBox& box : *column)
            box.color = palette::LightBlue;
    Cmd_Make_Enabled = true;
    focus = QStringLiteral("Text_C(0)");
}

void StdCurve::Cmd_Make_Click()
{
    RefitStdCurve();
    Cmd_Make_Enabled = false;
    Cmd_StdSave_Enabled = true;
    focus = QStringLiteral("Cmd_StdSave");
}

void StdCurve::RefitStdCurve()
{
    // Locking belongs to the refit itself, so it also happens on activation, on a calculation and
    // after a file is read.
    Frame_Enable = false;
    for (auto* column : {&Text_C, &Text_P})
        for (TextBox& box : *column)
            box.color = palette::Grey;

    for (int i = 0; i < kStdRows; ++i) {
        double c = 0;
        // The concentration alone decides whether a row counts; a height beside an unreadable
        // concentration is dropped. Signs are dropped too: "-2E-3" becomes 0.002.
        if (isNumericText(Text_C[i].text, &c)) {
            StdC[i] = std::fabs(toSingle(c));
            StdP[i] = std::fabs(toSingle(readValueText(Text_P[i].text)));
        } else {
            StdC[i] = kUnusedConcentration;
            StdP[i] = 0;
        }
    }
    // Neighbours swap only when strictly out of order, so rows of equal concentration keep
    // their order and the unused rows sink to the bottom.
    for (int pass = 0; pass < kStdRows - 1; ++pass)
        for (int i = 0; i < kStdRows - 1; ++i)
            if (StdC[i] > StdC[i + 1]) {
                // Both arrays swap together, or a height would end up with another standard's
                // concentration. Concentrations 3, unused, 1 become 3, 1, unused in the first pass
                // and 1, 3, unused in the second.
                std::swap(StdC[i], StdC[i + 1]);
                std::swap(StdP[i], StdP[i + 1]);
            }

    // After the sort the used rows form a prefix, so the first unused row ends the count.
    mUsed = 0;
    while (mUsed < kStdRows && isUsed(StdC[mUsed]))
        ++mUsed;
    if (mUsed > 0) {
        StdCMin = StdC[0];
        StdCMax = StdC[mUsed - 1];
        // The sort ordered concentrations only, so the height range needs its own search. It stops
        // at mUsed, because the zeros of unused rows would pull the minimum down.
        const auto [lo, hi] = std::minmax_element(StdP.begin(), StdP.begin() + mUsed);
        StdPMin = *lo;
        StdPMax = *hi;
    } else {
        StdCMin = StdCMax = StdPMin = StdPMax = 0;
    }

    // The boxes show the sorted rows without gaps: 3E-3, blank, 1E-3 comes back as 1E-3, 3E-3,
    // blank. The next refit reads these texts, so it works with the seven digits shown here, not
    // with the Singles behind them.
    for (int i = 0; i < kStdRows; ++i) {
        const bool used = i < mUsed;
        Text_C[i].text = used ? formatPicture(StdC[i], kEntryPicture) : QString();
        Text_P[i].text = used ? formatPicture(StdP[i], kEntryPicture) : QString();
    }

    // The fit comes before the result text and the plot, since both use its slope and intercept.
    FitStdLine();
    Text_Result = QStringLiteral("斜率：k =") + signedNumberText(StdK) + QStringLiteral("     ") +
                  QStringLiteral("截距：b =") + signedNumberText(StdB) + QStringLiteral("     ") +
                  QStringLiteral("相关系数：r =") + signedNumberText(StdR);
    drawPlot();
}

void StdCurve::FitStdLine()
{
    // The fit starts from the current line, so a field that the fit leaves alone keeps its earlier
    // value.
    LineFit fit{StdK, StdB, StdR};
    // The spans end at mUsed, which keeps the unused marker and its zero height out of the sums.
    LineFitLeastSquares(std::span(StdC.data(), static_cast<std::size_t>(mUsed)),
                        std::span(StdP.data(), static_cast<std::size_t>(mUsed)), fit);
    StdK = fit.slope;
    StdB = fit.intercept;
    StdR = fit.r;
}

void StdCurve::drawPlot()
{
    // Clearing comes before the test below, so standards that cannot be plotted leave an empty
    // picture, not the previous curve.
    PStd.cls();
    PStd.setForeColor(PaletteColor(palette::Black));
    // The scale needs a spread in both directions. A single standard, or several at one
    // concentration or one height, gives no plot.
    mPlotted = mUsed > 0 && StdCMax != StdCMin && StdPMax != StdPMin && StdCMax != 0 && StdPMax != 0;
    if (!mPlotted)
        return;
    PStd.setDrawWidth(1);
    // The fitted line can end above the highest standard, so the frame takes the higher of the
    // two.
    const float top = std::max(StdPMax, StdK * StdCMax + StdB);
    // The order is left, top, right, bottom. With concentrations 0 to 0.008 and a top of 1E-4, x
    // runs from -0.0008 to 0.0088 and y from 1.1E-4 down to -1.5E-5; the strip below zero holds
    // the axis labels.
    PStd.setScale(-0.1 * std::fabs(StdCMax - StdCMin), 1.1 * top, 1.1 * StdCMax, -0.15 * top);
    PStd.box(0, 0, StdCMax, top, PaletteColor(palette::Blue));
    PStd.line(0, StdB, StdCMax, StdK * StdCMax + StdB, PaletteColor(palette::Red));

    PStd.setDrawWidth(3);
    for (int i = 0; i < mUsed; ++i) {
        PStd.pset(StdC[i], StdP[i], PaletteColor(palette::Grey));
        // Letters follow the sorted rows, so "a" is the lowest concentration and matches the first
        // row of the entry boxes.
        const QString letter(QChar(u'a' + i));
        PStd.setCurrentX(StdC[i] - PStd.textWidth(letter) / 2);
        PStd.setCurrentY(StdP[i] - PStd.textHeight(letter) + 0.02 * StdPMax);
        PStd.print(letter);
    }
    PStd.setDrawWidth(1);
    drawAxisLabels();
}

void StdCurve::drawAxisLabels()
{
    // "8.0E-3": the mantissa is the first three characters, the exponent what follows "E".
    const QString scientific = formatPicture(StdCMax, QStringLiteral("0.0E-0"));
    const auto mantissa = static_cast<float>(readValueText(scientific.left(3)));
    const int exponent = static_cast<int>(readValueText(scientific.mid(4)));
    float step = 0;
    // The ranges share their ends and the first match wins: a mantissa of exactly 5 takes step 1,
    // and 2 takes 0.5. A mantissa of 8 gets labels 0 to 8, and 1.6 gets 0 to 1.6 in steps of 0.2,
    // so eleven rounds of the loop are enough.
    if (mantissa >= 5 && mantissa <= 10)
        step = 1;
    else if (mantissa >= 2 && mantissa <= 5)
        step = 0.5f;
    else if (mantissa >= 1 && mantissa <= 2)
        step = 0.2f;

    const double scale = std::pow(10.0, exponent);
    PStd.setForeColor(PaletteColor(palette::Blue));
    for (int i = 0; i <= 10; ++i) {
        const float tick = static_cast<float>(i) * step;
        if (!(tick <= mantissa))
            continue;
        const QString text = signedNumberText(tick).trimmed();
        // Positions are in data units while the label shows the mantissa alone: at exponent -3 the
        // label "5" stands at 0.005.
        PStd.setCurrentX(scale * tick - PStd.textWidth(text) / 2);
        PStd.setCurrentY(0);
        PStd.print(text);
    }
    const QString title = QStringLiteral("浓度(1E") + QString::number(exponent) + QLatin1Char(')');
    // CurrentY is not set for the title; it prints at the height the last label left behind.
    PStd.setCurrentX(StdCMax / 2 - PStd.textWidth(title) / 2);
    PStd.print(title);
}

void StdCurve::Cmd_Calc_Click()
{
    // Refitting first makes the answer follow the current boxes and wipes the marks of the
    // previous calculation from the plot.
    RefitStdCurve();
    const float p = toSingle(readValueText(Text_PInput));
    Text_PInput = signedNumberText(p);
    // Without a slope no height maps onto a concentration.
    if (StdK == 0) {
        Text_COutput.clear();
        return;
    }
    // This inverts height = k x concentration + b: with k = 0.01 and b = 1E-6, a height of 5.1E-5
    // gives 0.005.
    const float c = (p - StdB) / StdK;
    // The test is on the height, not on the concentration. An extrapolated result is still shown,
    // with the warning added, but is not marked on the plot.
    if (p < StdPMin || p > StdPMax) {
        Text_COutput = signedNumberText(c) + kOutOfRange;
        return;
    }
    Text_COutput = signedNumberText(c);
    // Without a plot there is no scale for these standards to draw the marks in.
    if (!mPlotted)
        return;
    const Colour red = PaletteColor(palette::Red);
    PStd.setDrawWidth(1);
    PStd.setDrawStyle(PenStyle::Dot);
    PStd.line(0, p, c, p, red);
    PStd.line(c, 0, c, p, red);
    PStd.setDrawWidth(4);
    PStd.pset(c, p, red);
    // drawPlot() sets its own widths but no style, so the solid style is put back here.
    PStd.setDrawStyle(PenStyle::Solid);
    PStd.setDrawWidth(1);
}

void StdCurve::Cmd_Clear_Click(UserMessages& messages)
{
    if (messages.ask(kClearQuestion, kClearTitle, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    for (auto* column : {&Text_C, &Text_P})
        for (TextBox& box : *column)
            box.text.clear();
    // The refit writes Text_Result and may set the line, so both are reset after it, not before.
    RefitStdCurve();
    Text_Result.clear();
    Text_PInput.clear();
    Text_COutput = QStringLiteral("0");
    StdK = StdB = StdR = 0;
}

void StdCurve::Cmd_Example_Click(UserMessages& messages)
{
    if (messages.ask(kExampleQuestion, kExampleTitle, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    static const std::array<std::pair<const char*, const char*>, 6> rows = {{
        {"0E-3", "1E-6"},
        {"1E-3", "1.111111E-5"},
        {"2E-3", "2.222222E-5"},
        {"3E-3", "3.333333E-5"},
        {"5E-3", "5.555555E-5"},
        {"8E-3", "8.888888E-5"},
    }};
    for (int i = 0; i < kStdRows; ++i) {
        const bool filled = i < static_cast<int>(rows.size());
        Text_C[i].text = filled ? QString::fromLatin1(rows[i].first) : QString();
        Text_P[i].text = filled ? QString::fromLatin1(rows[i].second) : QString();
    }
    // The heights and the plot must exist before the example's calculation, which refits once more
    // from the formatted boxes.
    RefitStdCurve();
    Text_PInput = kExampleHeight;
    Cmd_Calc_Click();
    // The calculated concentration gives way to the prompt, while the dotted marks of the
    // calculation stay on the plot.
    Text_COutput = kPressCalc;
}

void StdCurve::Cmd_StdSave_Click(FileChooser& chooser, UserMessages& messages)
{
    const std::optional<QString> chosen =
        chooser.saveFile(kStdSaveTitle, kStdSaveFilter, GetFileDir(StdPath), fileNameOf(StdPath));
    if (!chosen || chosen->isEmpty())
        return;
    // The file gets the values of the last refit, not texts typed since.
    const QByteArray bytes = writeStdCurveFile({StdK, StdB, StdR, StdC, StdP});
    QString error;
    std::unique_ptr<OutputFile> out = openOutput(*chosen, &error);
    bool written = false;
    if (out) {
        // The commit is tried only after a complete write; a failure in either step discards the
        // output.
        written = out->write(bytes.constData(), bytes.size()) && out->commit();
        if (!written) {
            // The error text is fetched before the output is discarded.
            error = out->errorString();
            out->discard();
        }
    }
    if (!written) {
        messages.inform(kStdSaveFailed + *chosen + QStringLiteral("\n") + error, kStdSaveTitle,
                        MsgIcon::Critical);
        return;
    }
    // The path changes only after success, so a failed save keeps the old proposal and leaves the
    // save button enabled.
    StdPath = *chosen;
    Cmd_StdSave_Enabled = false;
    focus = QStringLiteral("Text_PInput");
}

void StdCurve::Cmd_StdRead_Click(FileChooser& chooser, UserMessages& messages)
{
    const std::optional<QString> chosen = chooser.openFile(kStdOpenTitle, kStdOpenFilter, GetFileDir(StdPath));
    if (!chosen || chosen->isEmpty())
        return;
    QFile file(*chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        messages.inform(kStdReadFailed + *chosen, kStdOpenTitle, MsgIcon::Critical);
        return;
    }
    // One byte more than the format tells a long file from a complete one.
    const std::optional<StdCurveFile> read = readStdCurveFile(file.read(kStdCurveFileSize + 1));
    if (!read) {
        messages.inform(kStdNotAFile + *chosen, kStdOpenTitle, MsgIcon::Critical);
        return;
    }
    StdPath = *chosen;
    showFile(*read);
    Cmd_Make_Enabled = false;
    focus = QStringLiteral("Text_PInput");
}

void StdCurve::showFile(const StdCurveFile& file)
{
    // The stored line only seeds the fit; the refit below works the line out again from the
    // standards.
    StdK = file.k;
    StdB = file.b;
    StdR = file.r;
    for (int i = 0; i < kStdRows; ++i) {
        const float c = file.c[i], p = file.p[i];
        // A value that is no number cannot be a standard; the row stays empty.
        const bool numbers = std::isfinite(c) && std::isfinite(p);
        // An unused row's marker is finite and passes through its box as text; the refit then
        // finds it above the limit and blanks the row.
        Text_C[i].text = numbers ? signedNumberText(c) : QString();
        Text_P[i].text = numbers ? signedNumberText(p) : QString();
    }
    RefitStdCurve();
}

} // namespace kvn::analysis
