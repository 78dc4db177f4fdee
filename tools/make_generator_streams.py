#!/usr/bin/env python3
"""Reference streams of the base generators kiss, fsultra, clcg2, urand and clcg4, and the
seeds that phrases turn into, computed with Python's exact integers straight from the
published recurrences:

  kiss     Marsaglia (1999): two 16-bit multiply-with-carry generators (36969, 18000), the
           3-shift register (17, 13, 5) and the congruential generator 69069 x + 1234567;
  fsultra  Marsaglia and Zaman (1991) subtract-with-borrow, lags 37 and 24 on 32-bit words,
           XORed with the multiplicative congruential generator 69069 x; the table is filled
           bit by bit from a congruential and a shift-register generator;
  clcg2    L'Ecuyer (1988): 40014 x mod 2147483563 minus 40692 x mod 2147483399;
  urand    843314861 x + 453816693 modulo 2^31;
  clcg4    L'Ecuyer and Andres (1997): four multiplicative generators combined by alternating
           sums, with the splitting of L'Ecuyer and Cote (1991) into 101 virtual generators
           2^72 steps apart and segments of 2^41 steps;
  phrases  the phrase-to-seed conversion over the 86-character table, place values 64^j.

Every product is exact (no Schrage decomposition, no 32-bit tricks): the C++ library must agree
with these numbers bit for bit. Writes tests/data/generator_streams.h, which the tests include.

Usage: tools/make_generator_streams.py [output path]
"""

import sys

from reference_writer import DATA, write_file

M32 = 2**32

# ---- kiss ----------------------------------------------------------------------------------


class Kiss:
    def __init__(self, words):
        self.z, self.w, self.jsr, self.jcong = words

    def draw(self):
        self.z = 36969 * (self.z & 65535) + (self.z >> 16)
        self.w = 18000 * (self.w & 65535) + (self.w >> 16)
        j = self.jsr
        j ^= (j << 17) % M32
        j ^= j >> 13
        j ^= (j << 5) % M32
        self.jsr = j
        self.jcong = (69069 * self.jcong + 1234567) % M32
        return ((((self.z << 16) + self.w) % M32 ^ self.jcong) + self.jsr) % M32

    def state(self):
        return [self.z, self.w, self.jsr, self.jcong]


# ---- fsultra -------------------------------------------------------------------------------

LAG_LONG, LAG_SHORT = 37, 24


class Fsultra:
    def __init__(self):
        self.table = [0] * LAG_LONG
        self.position = LAG_LONG
        self.borrow = 0
        self.cong = 0

    def seed(self, s1, s2):
        q = (2 * s1 + 1) % M32
        r = s2
        for k in range(LAG_LONG):
            bits = 0
            for _ in range(32):
                q = (69069 * q) % M32
                r ^= r >> 15
                r ^= (r << 17) % M32
                bits = (bits >> 1) | ((q ^ r) & 0x80000000)
            self.table[k] = bits
        self.cong = q
        self.borrow = 0
        self.refill()

    def set_state(self, vector):
        self.position, self.borrow, self.cong = vector[0], vector[1], vector[2]
        self.table = list(vector[3:])

    # The sequence x(n) = x(n - 24) - x(n - 37) - c(n - 1) mod 2^32 over the 37-word window:
    # the table holds x(n - 37) .. x(n - 1); the new word x(n) replaces x(n - 37).
    def refill(self):
        t = self.table
        for i in range(LAG_LONG):
            x = t[(i + LAG_LONG - LAG_SHORT) % LAG_LONG]
            y = t[i]
            d = x - y - self.borrow
            self.borrow = 1 if d < 0 else 0
            t[i] = d % M32
        self.position = 0

    def draw(self):
        if self.position >= LAG_LONG:
            self.refill()
        self.cong = (69069 * self.cong) % M32
        out = self.table[self.position] ^ self.cong
        self.position += 1
        return out

    def state(self):
        return [self.position, self.borrow, self.cong] + self.table


# ---- clcg2 and urand -----------------------------------------------------------------------


class Clcg2:
    def __init__(self, s1, s2):
        self.s1, self.s2 = s1, s2

    def draw(self):
        self.s1 = 40014 * self.s1 % 2147483563
        self.s2 = 40692 * self.s2 % 2147483399
        return (self.s1 - self.s2) % 2147483562

    def state(self):
        return [self.s1, self.s2]


class Urand:
    def __init__(self, u):
        self.u = u

    def draw(self):
        self.u = (843314861 * self.u + 453816693) % 2**31
        return self.u

    def state(self):
        return [self.u]


# ---- clcg4 ---------------------------------------------------------------------------------

CLCG4_A = [45991, 207707, 138556, 49689]
CLCG4_M = [2147483647, 2147483543, 2147483423, 2147483323]
CLCG4_V, CLCG4_W = 31, 41
VIRTUAL_GENERATORS = 101
CLCG4_DEFAULT = [11111111, 22222222, 33333333, 44444444]
AW = [pow(a, 2**CLCG4_W, m) for a, m in zip(CLCG4_A, CLCG4_M)]
AVW = [pow(a, 2**(CLCG4_V + CLCG4_W), m) for a, m in zip(CLCG4_A, CLCG4_M)]


class Clcg4:
    """All 101 virtual generators: initial seed, start of the current segment, current state."""

    def __init__(self, seeds=CLCG4_DEFAULT):
        self.setall(seeds)

    def setall(self, seeds):
        self.initial = []
        s = list(seeds)
        for _ in range(VIRTUAL_GENERATORS):
            self.initial.append(s)
            s = [avw * x % m for avw, x, m in zip(AVW, s, CLCG4_M)]
        self.last = [list(s) for s in self.initial]
        self.current = [list(s) for s in self.initial]

    def set_seed(self, g, seeds):
        self.initial[g] = list(seeds)
        self.last[g] = list(seeds)
        self.current[g] = list(seeds)

    def next_segment(self, g):
        self.last[g] = [aw * x % m for aw, x, m in zip(AW, self.last[g], CLCG4_M)]
        self.current[g] = list(self.last[g])

    def advance(self, g, k):
        s = [pow(a, 2**k, m) * x % m for a, x, m in zip(CLCG4_A, self.current[g], CLCG4_M)]
        self.set_seed(g, s)

    def draw(self, g):
        x = [a * c % m for a, c, m in zip(CLCG4_A, self.current[g], CLCG4_M)]
        self.current[g] = x
        return (x[0] - x[1] + x[2] - x[3]) % 2147483647

    def state(self, g):
        return list(self.current[g])


# ---- phrases -------------------------------------------------------------------------------

PHRASE_TABLE = ("abcdefghijklmnopqrstuvwxyz" "ABCDEFGHIJKLMNOPQRSTUVWXYZ" "0123456789"
                "!@#$%^&*()_+[];:'\"<>?,./")
assert len(PHRASE_TABLE) == 86 and len(set(PHRASE_TABLE)) == 86


def phrase_seeds(phrase, length):
    seed1, seed2 = 1234567890, 123456789
    for ch in phrase[:max(length, 0)]:
        position = PHRASE_TABLE.index(chr(ch)) + 1 if chr(ch) in PHRASE_TABLE else 0
        k = position % 64 or 63
        v = [(k - 1 - j) if k - 1 - j >= 1 else k - 1 - j + 63 for j in range(5)]
        for j in range(5):
            seed1 = (seed1 + 64**j * v[j]) % 2**30
            seed2 = (seed2 + 64**j * v[4 - j]) % 2**30
    return seed1, seed2


# ---- the cases -----------------------------------------------------------------------------

DRAWS = 1000000
CHECKPOINTS = [10, 100, 1000, 10000, 100000, 262143, 524287, DRAWS - 1]
FIRST = 8


def digest(values):
    """FNV-1a over the 32-bit outputs, one step per output."""
    h = 0xcbf29ce484222325
    for x in values:
        h = ((h ^ x) * 0x100000001b3) % 2**64
    return h


def lcg_words(seed, count):
    """Arbitrary full-range words for the fsultra state vector cases."""
    out = []
    for _ in range(count):
        seed = (6364136223846793005 * seed + 1442695040888963407) % 2**64
        out.append(seed >> 32)
    return out


def cases():
    """(label, generator index, setup kind, virtual generator, setup values, extra, draw, state)."""
    kiss_seeds = [
        ("kiss_load_words", [362436069, 521288629, 123456789, 380116160]),
        ("kiss_all_ones", [4294967295, 4294967295, 4294967295, 4294967295]),
        ("kiss_zero", [0, 0, 0, 0]),
        ("kiss_mixed", [1, 2147483648, 3141592653, 27182818]),
    ]
    for label, words in kiss_seeds:
        k = Kiss(words)
        yield label, 1, "KissWords", 0, words, 0, k.draw, k.state

    for label, s1, s2 in [("fsultra_default", 1234567, 7654321),
                          ("fsultra_top_zero", 4294967295, 0),
                          ("fsultra_zero_zero", 0, 0),
                          ("fsultra_large", 2718281828, 3141592653)]:
        f = Fsultra()
        f.seed(s1, s2)
        yield label, 5, "FsultraSeeds", 0, [s1, s2], 0, f.draw, f.state

    # State vectors: a used-up table with the borrow set, and one in mid-table.
    for label, position, borrow, cong, seed in [("fsultra_vector_refill", 37, 1, 1, 17),
                                                ("fsultra_vector_middle", 20, 0, 4294967295, 99)]:
        vector = [position, borrow, cong] + lcg_words(seed, LAG_LONG)
        f = Fsultra()
        f.set_state(vector)
        yield label, 5, "FsultraVector", 0, vector, 0, f.draw, f.state

    for label, s1, s2 in [("clcg2_load", 1234567890, 123456789), ("clcg2_ones", 1, 1),
                          ("clcg2_top", 2147483562, 2147483398)]:
        c = Clcg2(s1, s2)
        yield label, 3, "Clcg2Seeds", 0, [s1, s2], 0, c.draw, c.state

    for label, u in [("urand_load", 0), ("urand_top", 2147483647), ("urand_mixed", 123456789)]:
        r = Urand(u)
        yield label, 4, "UrandSeed", 0, [u], 0, r.draw, r.state

    for label, seeds, g in [("clcg4_default_g0", CLCG4_DEFAULT, 0),
                            ("clcg4_default_g1", CLCG4_DEFAULT, 1),
                            ("clcg4_default_g100", CLCG4_DEFAULT, 100),
                            ("clcg4_top_g57", [m - 1 for m in CLCG4_M], 57),
                            ("clcg4_ones_g0", [1, 1, 1, 1], 0)]:
        c = Clcg4(seeds)
        yield label, 2, "Clcg4Setall", g, seeds, 0, (lambda c=c, g=g: c.draw(g)), \
            (lambda c=c, g=g: c.state(g))

    seeds = [123456789, 987654321, 192837465, 564738291]
    c = Clcg4()
    c.set_seed(3, seeds)
    yield "clcg4_set_seed_g3", 2, "Clcg4SetSeed", 3, seeds, 0, (lambda: c.draw(3)), (lambda: c.state(3))

    # Two segments on: init_generator(g, 2) twice from the default seeds.
    c2 = Clcg4()
    c2.next_segment(7)
    c2.next_segment(7)
    yield "clcg4_segment2_g7", 2, "Clcg4NextSegment", 7, CLCG4_DEFAULT, 2, \
        (lambda: c2.draw(7)), (lambda: c2.state(7))

    for g, k in [(0, 1), (4, 20), (9, 1000)]:
        c3 = Clcg4()
        c3.advance(g, k)
        yield f"clcg4_advance{k}_g{g}", 2, "Clcg4Advance", g, CLCG4_DEFAULT, k, \
            (lambda c3=c3, g=g: c3.draw(g)), (lambda c3=c3, g=g: c3.state(g))


# (phrase, length passed): a length below the phrase's own reads only its first characters.
PHRASES = [
    (b"", 0), (b"abc", -3), (b"abc", 0), (b"a", 1), (b"abc", 3), (b"!", 1), (b"@", 1), (b" ", 1),
    (PHRASE_TABLE.encode(), 86), (b"Hello, World!", 13), (b"Hello, World!", 5),
    (b"seed me \xff\x80\xe9 \t\n~`{}|\\=-", 22), (b"The quick brown fox " * 20, 400),
]
assert all(length <= len(phrase) for phrase, length in PHRASES)


def c_string(data):
    return '"' + "".join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\?' else f"\\{b:03o}"
                         for b in data) + '"'


def render():
    lines = [
        "// Generated by tools/make_generator_streams.py from the published recurrences with",
        "// exact integer arithmetic. Do not edit: change the script and run it again.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace reference {",
        "",
        f"constexpr int kDraws = {DRAWS};",
        f"constexpr int kFirst = {FIRST};",
        f"constexpr int kCheckpoints = {len(CHECKPOINTS)};",
        "constexpr int kCheckpointIndex[kCheckpoints] = {" + ", ".join(map(str, CHECKPOINTS)) + "};",
        "",
        "// How a case puts its generator in its starting state.",
        "enum class Setup {",
        "    KissWords,         // set_state_kiss(values)",
        "    FsultraSeeds,      // set_state_fsultra_simple(values)",
        "    FsultraVector,     // set_state_fsultra(values), 40 elements",
        "    Clcg2Seeds,        // set_state_clcg2(values)",
        "    UrandSeed,         // set_state_urand(values)",
        "    Clcg4Setall,       // set_initial_seed_clcg4(values), then draw from the virtual generator",
        "    Clcg4SetSeed,      // set_initial_seed_clcg4(default seeds), set_seed_clcg4(g, values)",
        "    Clcg4NextSegment,  // set_initial_seed_clcg4(values), then `extra` times init_generator_clcg4(g, 2)",
        "    Clcg4Advance,      // set_initial_seed_clcg4(values), then advance_state_clcg4(g, extra)",
        "};",
        "",
        "struct Stream {",
        "    const char *label;",
        "    int generator;          // registry index",
        "    Setup setup;",
        "    int virtual_generator;  // clcg4 only",
        "    const double *values;",
        "    int value_count;",
        "    int extra;",
        "    uint32_t first[kFirst];                // draws 0 .. kFirst - 1",
        "    uint32_t checkpoint[kCheckpoints];     // the draws at kCheckpointIndex",
        "    uint64_t digest;                       // FNV-1a over all kDraws draws, one step per draw",
        "    const double *final_state;             // the state vector after kDraws draws",
        "    int state_count;",
        "};",
        "",
    ]
    rows = []
    for label, generator, setup, g, values, extra, draw, state in cases():
        out = [draw() for _ in range(DRAWS)]
        final = state()
        lines.append(f"constexpr double {label}_values[] = {{{', '.join(map(str, values))}}};")
        lines.append(f"constexpr double {label}_state[] = {{{', '.join(map(str, final))}}};")
        rows.append(
            f"    {{\"{label}\", {generator}, Setup::{setup}, {g}, {label}_values, {len(values)}, {extra},\n"
            f"     {{{', '.join(f'{x}u' for x in out[:FIRST])}}},\n"
            f"     {{{', '.join(f'{out[i]}u' for i in CHECKPOINTS)}}},\n"
            f"     0x{digest(out):016x}u, {label}_state, {len(final)}}},")
        print(f"{label}: first {out[:3]}", file=sys.stderr)
    lines += ["", "constexpr Stream kStreams[] = {"] + rows + ["};", ""]

    lines += [
        "// The clcg4 jump multipliers a^(2^41) and a^(2^72) modulo each component's modulus.",
        f"constexpr int64_t kClcg4SegmentJump[4] = {{{', '.join(map(str, AW))}}};",
        f"constexpr int64_t kClcg4GeneratorJump[4] = {{{', '.join(map(str, AVW))}}};",
        "",
        "struct PhraseCase {",
        "    const char *phrase;",
        "    int bytes;   // characters in phrase",
        "    int length;  // the length passed: only this many are read",
        "    int seed1, seed2;",
        "};",
        "",
        "constexpr PhraseCase kPhrases[] = {",
    ]
    for phrase, length in PHRASES:
        s1, s2 = phrase_seeds(phrase, length)
        lines.append(f"    {{{c_string(phrase)}, {len(phrase)}, {length}, {s1}, {s2}}},")
    lines += ["};", "", "}  // namespace reference", ""]
    return "\n".join(lines)


def main():
    write_file(DATA / "generator_streams.h", render())


if __name__ == "__main__":
    main()
