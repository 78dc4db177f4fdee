// Monte Carlo over many processes: pi estimated as the mean of 4 / (1 + u^2) over uniform u
// on [0, 1), the draws spread over MPI ranks, rank r drawing from clcg4 stream S + r of its
// own (S = --first-stream, 0 by default). With --serial N the same N streams are drawn one
// after the other in this one process, without MPI; both print the same lines, so a run can
// be checked against it byte for byte.
//
//   mpiexec -n 4 pi_estimate [--draws N] [--first-stream S] [--seeds s1 s2 s3 s4]
//   pi_estimate --serial 4 [--draws N] [--first-stream S] [--seeds s1 s2 s3 s4]
//
// The streams and why they never overlap: clcg4_streams.h.
#include <mpi.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clcg4_streams.h"
#include "kelvo/kelvo.h"

namespace {

using clcg4_streams::kGenerators;
using clcg4_streams::kMaxDraws;
using clcg4_streams::kMaxStreams;

struct Options {
    int64_t draws = 1000000;
    int64_t first_stream = 0;
    int64_t serial_streams = 0;  // 0: one stream per MPI rank
    bool seeded = false;
    double seeds[4] = {};
};

bool parse_integer(const char *text, int64_t low, int64_t high, int64_t *value) {
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

// Returns the message of the first bad argument, nullptr when all are good.
const char *parse_options(int argc, char **argv, Options *options) {
    for (int i = 1; i < argc; ++i) {
        const char *name = argv[i];
        bool has_value = i + 1 < argc;
        if (std::strcmp(name, "--draws") == 0) {
            if (!has_value || !parse_integer(argv[++i], 1, kMaxDraws, &options->draws))
                return "--draws takes a count from 1 to 2^41, the length of a segment";
        } else if (std::strcmp(name, "--first-stream") == 0) {
            if (!has_value || !parse_integer(argv[++i], 0, kMaxStreams - 1, &options->first_stream))
                return "--first-stream takes a stream from 0 to 101 * 2^31 - 1";
        } else if (std::strcmp(name, "--serial") == 0) {
            if (!has_value || !parse_integer(argv[++i], 1, kMaxStreams, &options->serial_streams))
                return "--serial takes a number of streams from 1 to 101 * 2^31";
        } else if (std::strcmp(name, "--seeds") == 0) {
            if (i + 4 >= argc) return "--seeds takes four integers";
            for (double &seed : options->seeds) {
                int64_t s;
                if (!parse_integer(argv[++i], 1, INT32_MAX, &s)) return "--seeds takes four positive integers";
                seed = static_cast<double>(s);
            }
            options->seeded = true;
        } else {
            return "unknown argument; the arguments are --draws N, --first-stream S, --seeds s1 s2 s3 s4 "
                   "and --serial N";
        }
    }
    return nullptr;
}

bool streams_fit(const Options &options, int64_t streams) { return streams <= kMaxStreams - options.first_stream; }

// One stream's share of the estimate; sent between ranks as two doubles.
struct StreamSums {
    double sum;          // of f(u) = 4 / (1 + u^2)
    double sum_squares;  // of f(u)^2
};
static_assert(sizeof(StreamSums) == 2 * sizeof(double));

bool draw_stream(const Options &options, int64_t s, StreamSums *sums) {
    kelvo_generator *generator = clcg4_streams::open_stream(s, options.seeded ? options.seeds : nullptr);
    if (generator == nullptr) {
        std::fprintf(stderr, "\npi_estimate: no generator for stream %" PRId64 "\n", s);
        return false;
    }
    double sum = 0, sum_squares = 0;
    std::vector<double> u(4096);
    for (int64_t left = options.draws; left > 0;) {
        int64_t count = left < static_cast<int64_t>(u.size()) ? left : static_cast<int64_t>(u.size());
        kelvo_fill_ranf(generator, u.data(), count, 1.0, 0.0);
        for (int64_t i = 0; i < count; ++i) {
            double f = 4.0 / (1.0 + u[i] * u[i]);
            sum += f;
            sum_squares += f * f;
        }
        left -= count;
    }
    kelvo_generator_free(generator);
    *sums = {sum, sum_squares};
    return true;
}

// Every stream's share as it comes, then the pooled estimate, summed in stream order so that
// the result does not depend on how the streams were spread.
class Pool {
public:
    explicit Pool(const Options &options) : options_(options) {}

    void add(int64_t s, const StreamSums &sums) {
        std::printf("stream %" PRId64 " (virtual generator %" PRId64 ", segment %" PRId64 "): %" PRId64
                    " draws, sum %a, sum of squares %a\n",
                    s, s % kGenerators, s / kGenerators, options_.draws, sums.sum, sums.sum_squares);
        sum_ += sums.sum;
        sum_squares_ += sums.sum_squares;
        ++streams_;
    }

    void report() const {
        double n = static_cast<double>(options_.draws) * static_cast<double>(streams_);
        double mean = sum_ / n;
        double variance = sum_squares_ / n - mean * mean;
        std::printf("pi ~ %.12f (%a), standard error %.3g, from %" PRId64 " x %" PRId64 " draws\n", mean, mean,
                    std::sqrt((variance > 0 ? variance : 0) / n), streams_, options_.draws);
    }

private:
    const Options &options_;
    double sum_ = 0, sum_squares_ = 0;
    int64_t streams_ = 0;
};

int run_serial(const Options &options) {
    if (!streams_fit(options, options.serial_streams)) {
        std::fprintf(stderr, "pi_estimate: streams beyond 101 * 2^31 would overlap\n");
        return 1;
    }
    Pool pool(options);
    for (int64_t s = options.first_stream; s < options.first_stream + options.serial_streams; ++s) {
        StreamSums sums;
        if (!draw_stream(options, s, &sums)) return 1;
        pool.add(s, sums);
    }
    pool.report();
    return 0;
}

// Rank r draws stream first + r; rank 0 gathers the shares and reports. Every rank makes the
// same checks, so all of them stop together when one fails.
int run_ranks(const Options &options) {
    int rank = 0, ranks = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);
    if (!streams_fit(options, ranks)) {
        if (rank == 0) std::fprintf(stderr, "pi_estimate: streams beyond 101 * 2^31 would overlap\n");
        return 1;
    }
    StreamSums mine{};
    int ok = draw_stream(options, options.first_stream + rank, &mine) ? 1 : 0;
    int all_ok = 0;
    MPI_Allreduce(&ok, &all_ok, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
    if (!all_ok) return 1;
    std::vector<StreamSums> shares(rank == 0 ? ranks : 0);
    MPI_Gather(&mine, 2, MPI_DOUBLE, shares.data(), 2, MPI_DOUBLE, 0, MPI_COMM_WORLD);
    if (rank == 0) {
        Pool pool(options);
        for (int r = 0; r < ranks; ++r) pool.add(options.first_stream + r, shares[r]);
        pool.report();
    }
    return 0;
}

}  // namespace

// A bad argument stops every process before MPI starts, each with the same message.
int main(int argc, char **argv) {
    Options options;
    if (const char *bad = parse_options(argc, argv, &options)) {
        std::fprintf(stderr, "pi_estimate: %s\n", bad);
        return 2;
    }
    if (options.serial_streams > 0) return run_serial(options);
    MPI_Init(&argc, &argv);
    int status = run_ranks(options);
    MPI_Finalize();
    return status;
}
