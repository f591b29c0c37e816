// Evaluation of a primitive's construction stack, with a cache per operator.
#include "evaluation.h"

#include <string>

#include "context_object.h"
#include "host_state.h"
#include "operator_object.h"
#include "plugin_calls.h"
#include "primitive_object.h"
#include "text.h"

namespace sdk {

namespace {

// Marks a primitive as being evaluated at a frame for as long as it lives.
class EvaluationScope {
public:
    // Frames form a stack, so evaluating another primitive from inside a callback, perhaps at
    // another frame, restores this one's frame when it ends.
    EvaluationScope(HostState* host, PrimitiveObj& primitive, double frame) : m_host(host), m_primitive(primitive) {
        m_primitive.SetEvaluating(true);
        m_host->clock.evaluationFrames.push_back(frame);
    }
    ~EvaluationScope() {
        m_host->clock.evaluationFrames.pop_back();
        m_primitive.SetEvaluating(false);
    }
    EvaluationScope(const EvaluationScope&) = delete;
    EvaluationScope& operator=(const EvaluationScope&) = delete;

private:
    HostState* m_host;
    PrimitiveObj& m_primitive;
};

// The operator's own stamp comes first, then one per Input port in port order, with 0 for a target
// that is no host object. Other port kinds add nothing: geometry coming up the stack is compared
// by buffer id instead.
std::vector<std::uint64_t> InputStamps(const OperatorObj& op) {
    std::vector<std::uint64_t> stamps{op.Stamp()};
    for (const Port& p : op.ports) {
        if (p.kind != Port::Input) continue;
        const SdkObject* target = As<SdkObject>(p.target);
        stamps.push_back(target ? target->Stamp() : 0);
    }
    return stamps;
}

}  // namespace

std::shared_ptr<const GeometryData> Evaluate(PrimitiveObj& primitive, double frame) {
    HostState* host = primitive.Host();
    EvaluationScope scope(host, primitive, frame);
    Counted<PrimitiveObj> self(&primitive);
    // The pair current and currentId moves up the stack together. If the stack is empty or wholly
    // muted, the base buffer itself is returned.
    std::shared_ptr<GeometryData> current = primitive.Base();
    std::uint64_t currentId = primitive.BaseId();
    // A copy: a callback may change the stack while it runs.
    const std::vector<Counted<OperatorObj>> ops = primitive.stack;
    for (const Counted<OperatorObj>& op : ops) {
        if (op->Muted()) continue;
        // Taken before the callback runs, so an input that changes during the update no longer
        // matches on the next request.
        const std::vector<std::uint64_t> stamps = InputStamps(*op);
        EvaluationCache& cache = op->cache;
        // Reuse spreads by buffer id. Say A, B and C are stacked and an input of B changes: A hits
        // and hands on its old id, B runs and gets a new id, and C then misses because its stored
        // inputId is B's former one.
        if (!op->AlwaysEvaluate() && cache.valid && cache.frame == frame && cache.frameRate == host->clock.frameRate &&
            cache.inputId == currentId && cache.stamps == stamps) {
            current = cache.output;
            currentId = cache.outputId;
            continue;
        }
        // The last result is out of date: its memory may serve the new one.
        cache.valid = false;
        cache.output.reset();
        // Output starts as a copy of the input, so an update that changes nothing passes the
        // geometry through, and current remains available to the input view and the failure path.
        std::shared_ptr<GeometryData> output = std::make_shared<GeometryData>(*current);
        std::uint64_t outputId = host->scene.NextBufferId();
        Counted<PrimitiveViewObj> inView = Make<PrimitiveViewObj>(host, self, current);
        Counted<PrimitiveViewObj> outView = Make<PrimitiveViewObj>(host, self, output, current);
        Counted<OperatorContextObj> context = Make<OperatorContextObj>(
            host, op, inView.ref(), outView.ref(), XSI::CTime(frame, host->clock.frameRate));
        ++host->recorder.updates;
        bool found = false;
        const XSI::CStatus status = CallPlugin(*host, op->TypeName(), L"Update", context.ref(), &found);
        // Anything but exactly OK counts as failure.
        if (!found || status != XSI::CStatus::OK) {
            const std::wstring callback = op->TypeName() + L"_Update";
            host->recorder.Error(ToWstring(op->FullName()) + L": " +
                        (found ? callback + L" failed with status " + std::to_wstring(static_cast<int>(status.GetCode()))
                               : L"no callback " + callback) +
                        L"; the output keeps its input");
            // The input's id goes with its buffer. If the input is 7 and 8 was drawn for the
            // output, 7 is handed on, so operators above see unchanged input.
            output = current;
            outputId = currentId;
        }
        // A failed update is cached as well: unless the operator always evaluates, it is not
        // retried until its frame, frame rate, input or stamps change.
        cache.valid = true;
        cache.frame = frame;
        cache.frameRate = host->clock.frameRate;
        cache.inputId = currentId;
        cache.stamps = stamps;
        cache.output = output;
        cache.outputId = outputId;
        current = output;
        currentId = outputId;
    }
    return current;
}

XSI::CRef GeometryAt(PrimitiveBase& primitive, double frame) {
    if (PrimitiveViewObj* view = dynamic_cast<PrimitiveViewObj*>(&primitive)) return view->Geometry();
    PrimitiveObj& real = *primitive.Real();
    // The Evaluating test also ends recursion: a callback that reads its own primitive gets the
    // base instead of starting the stack again.
    if (real.stack.empty() || real.Evaluating()) return real.BaseGeometry();
    return real.EvaluatedGeometry(Evaluate(real, frame));
}

}  // namespace sdk
