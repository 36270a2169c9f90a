#pragma once

// frm_显示212电化学噪声 "显示模式": the nine display modes of an electrochemical noise record
// (both signals, either signal, and the two-sided, rms and power density spectra of each),
// linear or logarithmic density axes, and whether the DC bin is drawn. It stands in for the
// main window's frame Frame_电偶腐蚀 while it is open.

#include "core/hook.h"
#include "experiment/work_curves.h"
#include "process/noise_spectrum.h"
#include "technique/technic_para.h"

#include <cstdint>
#include <functional>

namespace kvn::process {

struct NoiseViewHost {
    Hook<void(NoiseSpectrumArrays)> setSpectra{"NoiseViewHost::setSpectra"}; // what the plot and the view fit read
    Hook<void(std::int32_t)> setFirstBin{"NoiseViewHost::setFirstBin"};        // m始显谱
    Hook<void(bool)> setLogAxes{"NoiseViewHost::setLogAxes"};                 // Option_对数坐标系(1) selected
    Hook<void()> menu_ZoomFull_Click{"NoiseViewHost::menu_ZoomFull_Click"};
    // Frame_电偶腐蚀 shown again with its option 1 clicked (NumDispMode 1 and a refit).
    Hook<void()> restoreMainFrame{"NoiseViewHost::restoreMainFrame"};
};

constexpr int kNoiseModes = 9;

class NoiseSpectrumView {
public:
    NoiseSpectrumView(const WorkCurves& work, TechnicPara& para, NoiseViewHost host)
        : mWork(work), mPara(para), mHost(std::move(host))
    {
    }

    // NumDispMode = index; the spectrum modes 3-8 compute the spectra again; the refit.
    void Option_显示模式_Click(int index, bool dcShown);
    void Option_对数坐标系_Click(int index);
    void Check_在频谱中显示直流分量_Click(bool ticked);
    // The spectra of the record and m始显谱 from the DC box; no redraw.
    void 计算电流电压频谱(bool dcShown);

    // A view loaded anew has its design state: linear density axes.
    void load();
    // Closed or unloaded: linear axes again (the design state a later reading finds) and the
    // main window's own frame back.
    void unload();

private:
    void zoomFull() const;
    const WorkCurves& mWork;
    TechnicPara& mPara;
    NoiseViewHost mHost;
};

} // namespace kvn::process
