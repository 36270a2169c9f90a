#pragma once

// The derived sampling plan: from what the user sets (scan rate and increment, sample
// period, pulse widths, sampling width) to what the instrument runs (conversion rate,
// conversions summed per sample, pre-sampling factor, sample count, duration). Plans the
// instrument cannot carry out are refused with a message and false; fields written before
// the refusal keep their new values, and the next successful call recomputes them.
//
// Instrument limits behind the numbers: at most 500000 conversions/s (1000 with the second
// working electrode); above 1400 conversions/s the instrument buffers the run (non-real-time
// transfer) and its buffer holds 65536 samples.

#include "technique/technic_para.h"

#include <cstdint>

namespace kvn {

class UserMessages;

// Time-based techniques, after the dialog has set NumSaInCurve. Reads piperiodP,
// NumSaInCurve; writes NumOverSample, piRatioConvert, NumPreSample.
bool calcSampleTime(TechnicPara& p, UserMessages& messages);
// Sweep techniques. Reads the two arguments, piEvInit, piEvFinal, piEvIncrement,
// plnumsegment, NumE2Mode; writes NumOverSample, piRatioConvert, NumPreSample,
// NumSaPerSegment, NumSaInCurve, TimeAll.
bool calcSampleSweep(TechnicPara& p, float rate, float increment, UserMessages& messages);
// Staircase and pulse techniques (27 keeps its conversion rate and widths). Refuses only a
// zero or negative increment or sampling width, silently, having written nothing.
bool calcSamplePulse(TechnicPara& p);
// The counts of a pulse plan at the conversion rate it has: NumPreSample (1 when buffered,
// else 16), NumOverSample 1, NumSaPerSegment, NumSaInCurve (held to the int32 range), TimeAll.
void pulseSampleCounts(TechnicPara& p);
// plnumsegment x NumSaPerSegment + 1 without the hold: a plan beyond the int32 range shows
// as such.
std::int64_t wideSamplesInCurve(const TechnicPara& p);
// The buffer bound of a buffered pulse run; may raise NumPreSample.
bool checkPulseBuffer(TechnicPara& p, UserMessages& messages);

// The same on gTechnicPara, telling the user through UserMessages::current().
bool CalcSampleTime();
bool CalcSampleSweep(float& rate, float& increment);
bool CalcSamplePulse();
bool CheckPulseBuffer();

} // namespace kvn
