// One toolbox call: arguments into host storage, the entry run with the function index set,
// bound outputs back into interpreter values.
#include "call_state.h"
#include "host_interface.h"
#include "tessel/host_errors.h"
#include "tessel/host_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <exception>

namespace tessel::detail {

CallState &call_state() {
    static CallState state;
    return state;
}

namespace {

// Results that are not moved are copied out of host storage into interpreter values. The C
// library would map every large result afresh and unmap it when freed, so each large call
// would commit new small pages; keeping freed memory in the heap lets the next result reuse
// pages already touched.
[[maybe_unused]] const bool heap_keeps_large_blocks = [] {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

}  // namespace

}  // namespace tessel::detail

namespace {

using namespace tessel;
using detail::VarType;

char *storage_bytes(size_t offset) { return reinterpret_cast<char *>(stack_.Stk) + offset; }

size_t bytes_copied_out = 0;

bool place_input(int position, const Value &arg) {
    auto &var = detail::call_state().vars[static_cast<size_t>(position)];
    size_t offset = 0;
    if (arg.kind == Value::Kind::String) {
        if (!detail::storage_take(arg.text.size() + 1, offset)) return false;
        std::memcpy(storage_bytes(offset), arg.text.c_str(), arg.text.size() + 1);
        var = {VarType::Text, static_cast<int>(arg.text.size()), 1, offset};
    } else {
        var = {VarType::Unfetched, arg.rows, arg.cols, 0};
    }
    return true;
}

// Integers widened into reals a slice at a time, each slice's storage pages given back once
// read, so that a large integer output is not held twice over.
void widen_integers(const int *ints, size_t count, RealArray &out) {
    constexpr size_t kSlice = pages::kHugePage / sizeof(int);
    out.assign(count, 0.0);
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Only whole pages of this variable are given back: the first one may be shared with
    // what comes before, and the last one with what follows.
    uintptr_t from = (reinterpret_cast<uintptr_t>(ints) + page - 1) & ~(page - 1);
    for (size_t done = 0; done < count;) {
        size_t n = std::min(kSlice, count - done);
        std::copy(ints + done, ints + done + n, out.data() + done);
        done += n;
        uintptr_t to = reinterpret_cast<uintptr_t>(ints + done) & ~(page - 1);
        if (done < count && to > from) {
            madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
            from = to;
        }
    }
}

// The value of a variable bound to an output. A movable real variable hands over its pages
// (the storage range reads as zeros afterwards), so it is read once per call.
Value take_variable(const detail::Variable &var) {
    if (var.type == VarType::Text) return Value::string(std::string(storage_bytes(var.offset)));
    Value v;
    v.rows = var.rows;
    v.cols = var.cols;
    size_t count = static_cast<size_t>(var.rows) * static_cast<size_t>(var.cols);
    if (var.movable) {
        pages::Block block =
            pages::move_into_block(storage_bytes(var.offset), pages::rounded_to_huge_pages(count * sizeof(double)));
        if (block.base) {
            v.real = RealArray::adopt(block, count);
            return v;
        }
    }
    bytes_copied_out += count * (var.type == VarType::Real ? sizeof(double) : sizeof(int));
    if (var.type == VarType::Real) {
        const double *reals = reinterpret_cast<const double *>(storage_bytes(var.offset));
        v.real.assign(reals, reals + count);
    } else {
        widen_integers(reinterpret_cast<const int *>(storage_bytes(var.offset)), count, v.real);
    }
    return v;
}

// An error as the user reads it: a message that does not begin with the function's name
// (a parameter-value message, a bare error code) gets the name in front, in place of any
// blanks it began with.
std::string named_error(const std::string &fname, std::string message) {
    const auto word_ends = [&](size_t at) {
        return at >= message.size() || !(std::isalnum(static_cast<unsigned char>(message[at])) || message[at] == '_');
    };
    if (message.starts_with(fname) && word_ends(fname.size())) return message;
    message.erase(0, std::min(message.find_first_not_of(' '), message.size()));
    return fname + ": " + message;
}

CallResult run_call(const ToolboxFunction &f, const std::vector<Value> &args, int nout) {
    CallResult result;
    auto &state = detail::call_state();
    if (nout < 1 || nout > TESSEL_MAX_OUTPUTS) {
        result.error = f.name + ": Wrong number of output arguments requested.\n";
        return result;
    }
    if (args.size() > static_cast<size_t>(detail::kMaxPositions) / 2) {
        result.error = f.name + ": Too many input arguments.\n";
        return result;
    }
    for (size_t k = 0; k < args.size(); ++k) {
        if (!place_input(static_cast<int>(k) + 1, args[k])) {
            result.error = f.name + ": The input arguments do not fit in the host storage.\n";
            return result;
        }
    }

    com_[8] = f.index;
    com_[11] = static_cast<int>(args.size());
    intertessel_[0] = static_cast<int>(args.size());
    for (int k = 0; k < TESSEL_MAX_OUTPUTS; ++k) intertessel_[TESSEL_OUTPUT_BINDINGS + k] = 0;

    detail::toolbox_entry(f.toolbox)();

    if (call_error_pending()) {
        result.error = named_error(f.name, take_call_error());
        return result;
    }
    for (int k = 0; k < nout; ++k) {
        int position = intertessel_[TESSEL_OUTPUT_BINDINGS + k];
        if (position == 0) {
            result.outputs.emplace_back();
            continue;
        }
        if (position < 0 || position > detail::kMaxPositions ||
            state.vars[static_cast<size_t>(position)].type == VarType::None) {
            result.outputs.clear();
            result.error =
                f.name + ": output " + std::to_string(k + 1) + " is bound to a position that holds no variable.\n";
            return result;
        }
        // A position bound twice gives the second output a copy of the first.
        int earlier = 0;
        while (earlier < k && intertessel_[TESSEL_OUTPUT_BINDINGS + earlier] != position) ++earlier;
        if (earlier < k)
            result.outputs.push_back(result.outputs[static_cast<size_t>(earlier)]);
        else if (state.vars[static_cast<size_t>(position)].type == VarType::Unfetched)
            result.outputs.push_back(args[static_cast<size_t>(position - 1)]);
        else
            result.outputs.push_back(take_variable(state.vars[static_cast<size_t>(position)]));
    }
    result.ok = true;
    return result;
}

}  // namespace

namespace tessel {

CallResult call_toolbox_function(const ToolboxFunction &f, const std::vector<Value> &args, int nout) {
    auto &state = detail::call_state();
    state.fname = f.name;
    state.lhs = nout;
    state.inputs = args;
    state.vars.fill({});
    take_call_error();

    CallResult result;
    try {
        result = run_call(f, args, nout);
    } catch (const std::exception &e) {
        result = CallResult{};
        result.error = f.name + ": host failure: " + e.what() + "\n";
    }
    take_call_error();
    detail::return_lent_inputs();
    state.inputs = {};
    state.vars.fill({});
    detail::storage_release_all();
    return result;
}

size_t output_bytes_copied() { return bytes_copied_out; }

}  // namespace tessel

extern "C" int tessel_gateway(char *name, TesselGatewayFunction f) {
    if (name) tessel::detail::call_state().fname = name;
    if (f) f(name);
    return 0;
}
