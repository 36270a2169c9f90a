#pragma once
// A spectrum of a known R(QR)(QR) circuit in the program: written to a 131 data file by the
// program's writer and opened with File > Open, as the fitting window finds it.
#include "analysis/impedance_fit/spectrum_fixture.h"
#include "plot/colors.h"
#include "program_rig.h"

#include <QImage>

#include <vector>

namespace kvn::app::test {

inline const QString kFitWindow = QStringLiteral("Frm阻抗拟合");

// Rs 50 Ω; 100 Ω with Q (n 0.95) near 3 kHz; 200 Ω with Q (n 0.9) near 4 Hz.
inline analysis::impedance_fit::test::Generator knownCircuit()
{
    analysis::impedance_fit::test::Generator g;
    g.text = QStringLiteral("R(QR)(QR)");
    g.n = {0, 0, 0.95f, 0, 0.9f, 0};
    g.y = {0, 0.02f, 8.67e-7f, 0.01f, 2.74e-4f, 0.005f};
    return g;
}

struct ImpedanceSpectrumRig : ProgramRig {
    ImpedanceSpectrumRig() { FileChooser::setCurrent(&chooser); }
    ~ImpedanceSpectrumRig() { FileChooser::setCurrent(nullptr); }

    void openSpectrum()
    {
        namespace fit = analysis::impedance_fit;
        gTechnicPara.plnumtechnic = 131;
        SetDefaultPara(131);
        gTechnicPara.plptwork = fit::test::writeSpectrum(exp().work, knownCircuit(), fit::test::fallingFrequencies());
        measured = exp().work.gWorkY;
        measuredPhase = exp().work.gWorkY2;
        w.pub.run.mNeedSave = true;
        saveNewAndReopen(chooser, home.filePath(QStringLiteral("spectrum.kv8")));
        ASSERT_EQ(gTechnicPara.plnumtechnic, 131) << lastMessage();
        ASSERT_EQ(gTechnicPara.plptwork, 31);
    }
    // Pixels of P1 in the fitted curve's light blue.
    int lightBluePixels()
    {
        const QImage& img = plot.surfaces().P1.image();
        const QRgb blue = toQRgb(PaletteColor(9));
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == (blue & 0xFFFFFF);
        return n;
    }

    ScriptedFileChooser chooser;
    std::vector<float> measured, measuredPhase;
};

} // namespace kvn::app::test
