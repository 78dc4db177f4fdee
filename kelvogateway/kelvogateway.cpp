// The plug-in entry: the host calls kelvogateway_ with the function index in com_[8], and the
// entry hands the matching gateway function to the host's wrapper.
#include <array>

#include "call_messages.h"
#include "gateway_common.h"
#include "gateways.h"
#include "kelvo/kelvo.h"

namespace {

using Wrapper = int (*)(char *, TesselGatewayFunction);

// One interpreter function: the entry calls wrapper with name and function, so the gateway runs
// inside the host's error context and receives name as its fname.
struct DispatchRow {
    Wrapper wrapper;
    TesselGatewayFunction function;
    const char *name;
};

// The API context: the name of the interpreter function being run.
struct ApiContext {
    // Points at a string literal of the dispatch table, so it stays valid after the call and needs
    // no freeing.
    const char *name;
};
// A block already behind pvApiCtx is reused without a size check, so the struct must keep its
// size: one 64-bit pointer. Adding a field stops the build here.
static_assert(sizeof(ApiContext) == 8);

// Row order is the contract with the host: index 1 runs kelvo_grandgetsd, 9 kelvo_grandsetgen, 34
// kelvo_cdft. Inserting or moving a row renumbers those after it.
constexpr std::array<DispatchRow, 34> dispatch_table = {{
    {tessel_gateway, tessel_kelvo_grandgetsd, "kelvo_grandgetsd"},
    {tessel_gateway, tessel_kelvo_grandsetall, "kelvo_grandsetall"},
    {tessel_gateway, tessel_kelvo_grandsetsd, "kelvo_grandsetsd"},
    {tessel_gateway, tessel_kelvo_grandphr2sd, "kelvo_grandphr2sd"},
    {tessel_gateway, tessel_kelvo_grandinitgn, "kelvo_grandinitgn"},
    {tessel_gateway, tessel_kelvo_grandsetcgn, "kelvo_grandsetcgn"},
    {tessel_gateway, tessel_kelvo_grandadvnst, "kelvo_grandadvnst"},
    {tessel_gateway, tessel_kelvo_grandgetcgn, "kelvo_grandgetcgn"},
    {tessel_gateway, tessel_kelvo_grandsetgen, "kelvo_grandsetgen"},
    {tessel_gateway, tessel_kelvo_grandbet, "kelvo_grandbet"},
    {tessel_gateway, tessel_kelvo_grandf, "kelvo_grandf"},
    {tessel_gateway, tessel_kelvo_grandmul, "kelvo_grandmul"},
    {tessel_gateway, tessel_kelvo_grandgam, "kelvo_grandgam"},
    {tessel_gateway, tessel_kelvo_grandnor, "kelvo_grandnor"},
    {tessel_gateway, tessel_kelvo_grandunf, "kelvo_grandunf"},
    {tessel_gateway, tessel_kelvo_granduin, "kelvo_granduin"},
    {tessel_gateway, tessel_kelvo_grandnbn, "kelvo_grandnbn"},
    {tessel_gateway, tessel_kelvo_grandbin, "kelvo_grandbin"},
    {tessel_gateway, tessel_kelvo_grandmn, "kelvo_grandmn"},
    {tessel_gateway, tessel_kelvo_grandmarkov, "kelvo_grandmarkov"},
    {tessel_gateway, tessel_kelvo_grandnch, "kelvo_grandnch"},
    {tessel_gateway, tessel_kelvo_grandnf, "kelvo_grandnf"},
    {tessel_gateway, tessel_kelvo_grandchi, "kelvo_grandchi"},
    {tessel_gateway, tessel_kelvo_cdfbet, "kelvo_cdfbet"},
    {tessel_gateway, tessel_kelvo_cdfbin, "kelvo_cdfbin"},
    {tessel_gateway, tessel_kelvo_cdfchi, "kelvo_cdfchi"},
    {tessel_gateway, tessel_kelvo_cdfchn, "kelvo_cdfchn"},
    {tessel_gateway, tessel_kelvo_cdff, "kelvo_cdff"},
    {tessel_gateway, tessel_kelvo_cdffnc, "kelvo_cdffnc"},
    {tessel_gateway, tessel_kelvo_cdfgam, "kelvo_cdfgam"},
    {tessel_gateway, tessel_kelvo_cdfnbn, "kelvo_cdfnbn"},
    {tessel_gateway, tessel_kelvo_cdfnor, "kelvo_cdfnor"},
    {tessel_gateway, tessel_kelvo_cdfpoi, "kelvo_cdfpoi"},
    {tessel_gateway, tessel_kelvo_cdft, "kelvo_cdft"},
}};

// The library's messages go to the host's console, counted per call; connected when the host
// loads the plug-in.
[[maybe_unused]] const bool messages_to_host_console =
    (kelvo_set_message_handler(kelvo::gateway::library_message, nullptr), true);

}  // namespace

extern "C" int kelvogateway_(void) {
    // Gateways place outputs at input_count() + 1, so a count of -1 would give position 0; clamped
    // to 0, it gives position 1.
    if (com_[11] < 0) com_[11] = 0;
    int index = com_[8];
    // The host passes 1 to 34; anything else does nothing.
    if (index < 1 || index > static_cast<int>(dispatch_table.size())) return 0;
    const DispatchRow &row = dispatch_table[static_cast<size_t>(index - 1)];
    // If the array size exceeds the rows listed, the remainder are zero-filled, and calling their
    // null wrapper would crash.
    if (!row.wrapper) return 0;

    // Allocated on the first call that finds it null, then kept for later calls; nothing here
    // frees it.
    if (!pvApiCtx) {
        pvApiCtx = MyHeapAlloc(sizeof(ApiContext), __FILE__, __LINE__);
        if (!pvApiCtx) {
            kelvo::gateway::raise_named("%s: cannot allocate the interface context\n", row.name);
            return 0;
        }
    }
    // The block outlives the call, so the name is rewritten each time, before the gateway runs;
    // otherwise it would still name the previous function.
    static_cast<ApiContext *>(pvApiCtx)->name = row.name;
    // Every early return lies above this line, so a begun message count reaches its matching end
    // once the wrapper returns.
    kelvo::gateway::begin_call_messages();
    row.wrapper(const_cast<char *>(row.name), row.function);
    kelvo::gateway::end_call_messages();
    return 0;
}
