#!/usr/bin/env python3
"""Writes the seed inputs of c_interface_fuzzer into fuzz/corpus/c_interface/ and its dictionary
fuzz/c_interface.dict: one input per routine and option, with ordinary arguments, so that the
fuzzer starts from the main path of each and mutates towards the hostile values.

The encoding is the fuzzer's (c_interface_fuzzer.cpp): a byte chooses the kind of call, then its
routine and option; a real argument is a byte, below REAL_TABLE an entry of the hostile table,
below 224 the value (byte - REAL_TABLE - 20) / 4, else 8 raw bytes follow."""
import math
import os
import struct
import sys

REAL_TABLE = 49     # entries of kHostileReals
INTEGER_TABLE = 21  # entries of kHostileIntegers
RAW = 0xF0
NAN_INDEX = 0

DRIVER, KERNEL, BRATIO, GAMINV, DEVIATE, SEEDING, OBJECT_SEEDING, SOLVER, DRIVER_ARRAY = range(9)


def real(v):
    """A byte for a multiple of 1/4 in [-5, 38.75] (not -0), else the raw double."""
    negative_zero = v == 0 and math.copysign(1, v) < 0
    if math.isfinite(v) and abs(v) < 64 and not negative_zero and 4 * v == round(4 * v):
        b = round(4 * v) + REAL_TABLE + 20
        if REAL_TABLE <= b < 224:
            return bytes([b])
    return bytes([RAW]) + struct.pack("<d", v)


def integer(n):
    b = n + INTEGER_TABLE + 10
    if INTEGER_TABLE <= b < 224:
        return bytes([b])
    return bytes([RAW]) + struct.pack("<i", n)


def pq(p):
    return real(p) + b"\x01"  # q made as 1 - p


# (name, index, arguments after p and q for which 1 .. n, index of the second pair or None)
DRIVERS = [
    ("cdfbet", 0, [0.25, 0.75, 2, 3], 1),
    ("cdfbin", 1, [3, 10, 0.25, 0.75], 3),
    ("cdfchi", 2, [2.5, 3], None),
    ("cdfchn", 3, [4, 3, 1.5], None),
    ("cdff", 4, [1.5, 4, 6], None),
    ("cdffnc", 5, [1.5, 4, 6, 2], None),
    ("cdfgam", 6, [2, 3, 1.5], None),
    ("cdfnbn", 7, [3, 5, 0.5, 0.5], 3),
    ("cdfnor", 8, [0.5, 1, 2], None),
    ("cdfpoi", 9, [3, 2.5], None),
    ("cdft", 10, [1.25, 5], None),
]
WHICHES = {"cdfbet": 4, "cdfbin": 4, "cdfchi": 3, "cdfchn": 4, "cdff": 4, "cdffnc": 5, "cdfgam": 4,
           "cdfnbn": 4, "cdfnor": 4, "cdfpoi": 3, "cdft": 3}

KERNELS = [("cumbet", [real(2), real(3), real(0.25), b"\x01"]),  # a, b, x and y = 1 - x
           ("cumbin", [real(3), real(10), real(0.25), b"\x01"]),
           ("cumnbn", [real(3), real(5), real(0.5), b"\x01"]),
           ("cumgam", [real(2), real(3)]), ("cumchi", [real(2.5), real(3)]), ("cumpoi", [real(3), real(2.5)]),
           ("cumf", [real(1.5), real(4), real(6)]), ("cumt", [real(1.25), real(5)]), ("cumnor", [real(-1.5)]),
           ("cumchn", [real(4), real(3), real(1.5)]), ("cumfnc", [real(1.5), real(4), real(6), real(2)])]

DEVIATES = ["snorm", "sexpo", "sgamma", "genunf", "gennor", "gengam", "genexp", "genbet", "genchi", "genf",
            "gennch", "gennf", "ignbin", "ignpoi", "ignnbn", "igngeom", "ignuin", "genprm"]
# p1, p2, p3 and n for each deviate
DEVIATE_ARGUMENTS = {"ignbin": (0.25, 0, 0, 10), "ignnbn": (0.5, 0, 0, 3), "igngeom": (0.25, 0, 0, 0),
                     "ignuin": (-3, 7, 0, 0), "genbet": (2, 3, 0, 0), "gennch": (3, 1.5, 0, 0),
                     "gennf": (3, 5, 1.5, 0), "genprm": (0, 0, 0, 7), "ignpoi": (3.5, 0, 0, 0)}


def inputs():
    for name, index, arguments, pair in DRIVERS:
        for which in range(1, WHICHES[name] + 1):
            body = bytes([DRIVER, index, which]) + pq(0.25) + b"".join(real(a) for a in arguments)
            if pair is not None:
                body += b"\x01"
            yield f"{name}_which{which}", body
    # Each driver over two elements, the second repeating the first (the recurring points).
    for name, index, arguments, pair in DRIVERS:
        for which in (1, 2):
            element = pq(0.25) + b"".join(real(a) for a in arguments) + (b"\x01" if pair is not None else b"")
            yield f"{name}_array_which{which}", bytes([DRIVER_ARRAY, index, which, 1]) + element * 2
    for k, (name, body) in enumerate(KERNELS):
        yield name, bytes([KERNEL, k]) + b"".join(body)
    yield "bratio", bytes([BRATIO]) + real(2) + real(3) + real(0.25) + b"\x01"
    yield "gaminv", bytes([GAMINV]) + real(2) + real(0) + real(0.25) + b"\x01"
    for k, name in enumerate(DEVIATES):
        p1, p2, p3, n = DEVIATE_ARGUMENTS.get(name, (2, 3, 0, 0))
        yield name, bytes([DEVIATE]) + real(p1) + real(p2) + real(p3) + integer(n) + bytes([k])
    for kind, seeds in enumerate([[5], [1, 2, 3, 4], [1, 2, 3, 4], [1, 2], [5], [1, 2]]):
        yield f"seed_kind{kind}", bytes([SEEDING, kind, 0]) + b"".join(real(s) for s in seeds)
        yield f"set_state_kind{kind}", bytes([SEEDING, kind, 1, 1]) + integer(0) + real(3)
    yield "set_seed_clcg4", bytes([SEEDING, 2, 2]) + integer(5) + b"".join(real(s) for s in [1, 2, 3, 4])
    yield "init_generator_clcg4", bytes([SEEDING, 2, 3]) + integer(5) + integer(1)
    yield "advance_state_clcg4", bytes([SEEDING, 2, 4]) + integer(5) + bytes([12])
    yield "set_current_generator", bytes([SEEDING, 0, 5]) + integer(5)
    yield "set_current_generator_clcg4", bytes([SEEDING, 2, 6]) + integer(7)
    for kind, seeds in enumerate([[5], [1, 2, 3, 4], [1, 2, 3, 4], [1, 2], [5], [1, 2]]):
        yield f"object_seed_kind{kind}", bytes([OBJECT_SEEDING, kind, 1, 0]) + b"".join(real(s) for s in seeds)
        yield f"object_set_state_kind{kind}", bytes([OBJECT_SEEDING, kind, 2, 1, 1]) + integer(0) + real(3)
    yield "object_set_stream_seed", bytes([OBJECT_SEEDING, 2, 0, 2]) + integer(5) + b"".join(real(s) for s in [1, 2, 3, 4])
    # F(x) = x - 25 over [0, 100], searched from 0.5 and by the zero finder.
    yield "search", (bytes([SOLVER]) + real(0) + real(100) + real(0.5) + real(25) + b"\x01" + real(0.5) + real(0.5)
                     + real(5) + real(1e-50) + real(1e-8))
    yield "zero_finder", bytes([SOLVER]) + real(0) + real(100) + real(0) + real(25) + b"\x00" + real(1e-50) + real(1e-8)
    # A deviate drawn from each generator in turn.
    for kind in range(6):
        yield f"gamma_from_kind{kind}", (bytes([SEEDING, 0, 5]) + integer(kind) + bytes([DEVIATE]) + real(2.5)
                                         + real(0) + real(0) + integer(0) + bytes([2]))


    # Calls at the edges that have gone wrong before: each run replays them first.
    huge = 1.7976931348623157e308
    yield "edge_bratio_huge_shapes", bytes([BRATIO]) + real(1e308) + real(1e308) + real(0.44) + b"\x00" + real(0.56)
    yield "edge_cumbet_huge_shapes", bytes([KERNEL, 0]) + real(huge) + real(2e295) + real(0.27) + b"\x01"
    yield "edge_cumchn_huge_df", bytes([KERNEL, 9]) + real(100.9) + real(huge) + real(0.227)
    yield "edge_cumchn_zero_degrees", bytes([KERNEL, 9]) + real(1e-308) + real(5e-324) + real(31.5)
    yield "edge_cumchn_small_shape_increment", bytes([KERNEL, 9]) + real(1.4287342444045049e-101) + real(1e-5) + real(1.5)
    yield "edge_cumgam_underflowing_product", bytes([KERNEL, 3]) + real(1e-308) + real(1e-300)
    yield "edge_cdffnc_huge_noncentrality", bytes([DRIVER, 5, 1]) + pq(0.25) + real(1.5) + real(4) + real(6) + real(1e308)
    for size, trials in (("huge", 1e308), ("infinite", float("inf"))):
        yield f"edge_cdfbin_{size}_trials", (bytes([DRIVER, 1, 2]) + pq(0.25) + real(3) + real(trials) + real(0.25)
                                                 + b"\x01")
    yield "edge_gaminv_inconsistent_pair", bytes([GAMINV]) + real(2) + real(0) + real(31) + b"\x00" + real(-30)
    for name, p1, p2, n in [("genbet_huge_shapes", huge, 1e300, 0), ("ignuin_range_below_one", -1, -1e-300, 0),
                            ("genunf_overflowing_width", -1e308, 1e308, 0), ("genchi_subnormal_df", 5e-324, 0, 0),
                            ("ignnbn_negative_zero", -0.0, 0, 3), ("igngeom_subnormal_probability", 5e-324, 0, 0)]:
        routine = DEVIATES.index(name.split("_")[0])
        yield f"edge_{name}", bytes([DEVIATE]) + real(p1) + real(p2) + real(0) + integer(n) + bytes([routine])
    yield "edge_fsultra_refused_borrow", bytes([SEEDING, 5, 1, 1]) + integer(1) + real(7)
    yield "edge_dstinv_step_factor_below_one", (bytes([SOLVER]) + real(0) + real(100) + real(0.5) + real(50) + b"\x01"
                                                + real(0.5) + real(0.5) + real(0.5) + real(1e-50) + real(1e-8))


# Raw doubles at the thresholds of the routines, for the fuzzer to splice in.
DICTIONARY = [2147483647.5, -2147483648.5, 2 ** 31 - 1, 2 ** 32 - 1, 1e-320, 3 * 2 ** -1074, 709.78, -708.4,
              1e-100, 1e100, 1.000001, 0.5 - 2 ** -54, 2e9 + 1, 1e15, 2 ** 52 + 0.5, 15, 20, 30, 1e-7]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "corpus", "c_interface")
    os.makedirs(folder, exist_ok=True)
    for name, body in inputs():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(body)
    with open(os.path.join(here, "c_interface.dict"), "w") as f:
        f.write("# Raw doubles (a byte of 0xf0 then 8 bytes) at the routines' thresholds; "
                "written by make_c_interface_corpus.py.\n")
        for v in DICTIONARY:
            f.write('"' + "".join(f"\\x{b:02x}" for b in bytes([RAW]) + struct.pack("<d", v)) + '"\n')
    return 0


if __name__ == "__main__":
    sys.exit(main())
