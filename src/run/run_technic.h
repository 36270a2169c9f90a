#pragma once

#include <cstdint>

namespace kvn::run {

// The members of the technique parameter set (and the parameter state) that the run
// sequencer reads and writes, with the set's own names and widths. The program binds the
// sequencer to its one parameter set through this view.
struct RunTechnicPara {
    std::int32_t plnumtechnic = 0;
    std::int32_t plptwork = 0;       // samples acquired
    float pitimequiet = 0;           // quiet time, s
    float piTimeEnrich = 0;          // deposition time, s
    float piIaScale = 0.001f;        // current range, A
    std::int32_t NumCurrentSign = 1; // +1 anodic positive, −1 cathodic positive
    float EvScale = 10;              // potential range, V
    float piperiodP = 0;             // sample period, s
    float QAmpereHour = 0;           // charge of the coulometry run
    float IaMeasureResult = 0;       // residual current of the coulometry run, A
    std::int32_t NumTransmitErr = 0; // transmission errors of the run, stored with the data
    std::int32_t NumDispMode = 0;
    std::int16_t gParaState = 0; // 0 example not loaded, 1 loaded or edited, 2 confirmed
};

} // namespace kvn::run
