#pragma once

// The automatic fit: one-parameter coordinate searches of an element's multiplier under an error
// criterion, and the searches of one pass of each model, kept as a table.

#include "analysis/impedance_fit/estimation.h"

#include <cstdint>
#include <functional>
#include <span>

namespace kvn::analysis::impedance_fit {

enum class SearchKind { FitParameter, FitExponent, ValueByArc, ExponentByArc };

// How a search moves its multiplier: the levels of its step 0.01/10^level, and whether an exponent
// is held at n <= 1 on every restore and re-evaluated once after each direction.
struct SearchRule {
    SearchKind kind;
    int lastLevel;
    bool exponent;
};
const SearchRule& searchRule(SearchKind kind);

// The search procedure shared by the four searches, in both directions (+0.01, then -0.01): at each
// level the multiplier 1 + s/10^level (a Single) is tried while the criterion strictly improves; a
// failed trial puts `factor` back from `saved`. `evaluate(first)` writes the element values, makes
// the fitted curve and returns the criterion; first is true at the start of each direction. `base`
// is the element's base exponent, read by the n <= 1 cap.
void CoordinateSearch(const SearchRule& rule, double& factor, double& saved, double base,
                      const std::function<double(bool first)>& evaluate);

// The searches a pass calls; windows are point indexes, both ends included.
class FitSearches {
public:
    virtual ~FitSearches() = default;
    virtual void SearchFitParameter(int k, std::int32_t start, std::int32_t end, std::int32_t kind) = 0;
    virtual void SearchFitExponent(int k, std::int32_t start, std::int32_t end, std::int32_t kind) = 0;
    virtual void SearchValueByArc(int k, std::int32_t start, std::int32_t end, Point centre) = 0;
    virtual void SearchExponentByArc(int k, std::int32_t start, std::int32_t end, Point centre) = 0;
};

// A point of the estimate a window reaches from.
enum class ArcPoint { First, Apex, ArcEnd, Mid, Last };
struct WindowEnd {
    ArcPoint point;
    std::int32_t offset;
};
// One search of a pass: element, kind, window and FitError kind (2 or 3; the arc searches use the
// first arc's centre instead).
struct PassSearch {
    int element;
    SearchKind kind;
    WindowEnd from, to;
    std::int32_t errorKind;
};
// The searches of one pass of a model, in order; empty for a number the catalogue lacks.
std::span<const PassSearch> passSearches(std::int32_t model);

// One pass of `model`: its searches in order over the windows found from `points`, clipped to
// 0..count-1; a window that is empty after clipping is skipped.
void RunPass(std::int32_t model, const ArcPoints& points, Point arcCentre, std::int32_t count, FitSearches& searches);

// Called at the start of every pass of the fit with the pass number (0..20).
using PassRefresh = std::function<void(std::int32_t pass)>;
constexpr std::int32_t kLastPass = 20;

} // namespace kvn::analysis::impedance_fit
