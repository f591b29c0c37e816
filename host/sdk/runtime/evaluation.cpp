// Evaluation of a primitive's construction stack, with a cache per operator.
#include <string>

#include "context_object.h"
#include "host_state.h"
#include "operator_object.h"
#include "primitive_object.h"
#include "text.h"

namespace sdk {

namespace {

// Marks a primitive as being evaluated at a frame for as long as it lives.
class EvaluationScope {
public:
    EvaluationScope(HostState* host, bool& flag, double frame) : m_host(host), m_flag(flag) {
        m_flag = true;
        m_host->clock.evaluationFrames.push_back(frame);
    }
    // Removes the last frame, so scopes must end in the reverse order of their creation, as local
    // objects do.
    ~EvaluationScope() {
        m_host->clock.evaluationFrames.pop_back();
        m_flag = false;
    }
    EvaluationScope(const EvaluationScope&) = delete;
    EvaluationScope& operator=(const EvaluationScope&) = delete;

private:
    HostState* m_host;
    bool& m_flag;
};

// The operator's own stamp comes first, then one for each Input port in port order. Other ports
// are left out; the geometry coming up the stack is tracked by the cache's inputId instead.
std::vector<std::uint64_t> InputStamps(const OperatorObj& op) {
    std::vector<std::uint64_t> stamps{op.Stamp()};
    for (const Port& p : op.ports) {
        if (p.kind != Port::Input) continue;
        const SdkObject* target = As<SdkObject>(p.target);
        // A port without a target still takes a place, so that connecting or losing one shows up
        // in the comparison.
        stamps.push_back(target ? target->Stamp() : 0);
    }
    return stamps;
}

}  // namespace

std::shared_ptr<const GeometryData> PrimitiveObj::Evaluate(double frame) {
    HostState* host = Host();
    EvaluationScope scope(host, m_evaluating, frame);
    Counted<PrimitiveObj> self(this);
    // With no operators, or all of them muted, this same buffer is returned, not a copy.
    std::shared_ptr<GeometryData> current = m_base;
    std::uint64_t currentId = m_baseId;
    // A copy: a callback may change the stack while it runs.
    const std::vector<Counted<OperatorObj>> ops = stack;
    for (const Counted<OperatorObj>& op : ops) {
        if (op->Muted()) continue;
        // Taken before the callback runs, so a stamp that changes during Update no longer matches
        // at the next evaluation.
        const std::vector<std::uint64_t> stamps = InputStamps(*op);
        EvaluationCache& cache = op->cache;
        // A rerun gives its output a new id, which makes the operators above it miss too. With A,
        // B and C stacked, a new stamp on B reuses A's result, then runs B, then C because its
        // inputId differs.
        if (!op->AlwaysEvaluate() && cache.valid && cache.frame == frame && cache.frameRate == host->clock.frameRate &&
            cache.inputId == currentId && cache.stamps == stamps) {
            current = cache.output;
            currentId = cache.outputId;
            continue;
        }
        // The last result is out of date: its memory may serve the new one.
        cache.valid = false;
        cache.output.reset();
        // The callback gets its own copy to write to, since current may be the base or the cached
        // output of the operator below.
        std::shared_ptr<GeometryData> output = std::make_shared<GeometryData>(*current);
        std::uint64_t outputId = host->scene.NextBufferId();
        Counted<PrimitiveViewObj> inView = Make<PrimitiveViewObj>(host, self, current);
        Counted<PrimitiveViewObj> outView = Make<PrimitiveViewObj>(host, self, output, current);
        Counted<OperatorContextObj> context = Make<OperatorContextObj>(
            host, op, inView.ref(), outView.ref(), XSI::CTime(frame, host->clock.frameRate));
        ++host->recorder.updates;
        bool found = false;
        const XSI::CStatus status = host->Call(op->TypeName(), L"Update", context.ref(), &found);
        if (!found || status != XSI::CStatus::OK) {
            const std::wstring callback = op->TypeName() + L"_Update";
            host->recorder.Error(ToWstring(op->FullName()) + L": " +
                        (found ? callback + L" failed with status " + std::to_wstring(static_cast<int>(status.GetCode()))
                               : L"no callback " + callback) +
                        L"; the output keeps its input");
            // Drops whatever the callback had partly written and passes the input on under its old
            // id, as if the operator were absent. The outcome is cached like a success, so the
            // callback is not retried until an input changes, unless the operator always
            // evaluates.
            output = current;
            outputId = currentId;
        }
        cache.valid = true;
        cache.frame = frame;
        cache.frameRate = host->clock.frameRate;
        // Must be stored before currentId moves on to this operator's output below, or the next
        // comparison would be against the wrong buffer.
        cache.inputId = currentId;
        cache.stamps = stamps;
        cache.output = output;
        cache.outputId = outputId;
        current = output;
        currentId = outputId;
    }
    return current;
}

}  // namespace sdk
