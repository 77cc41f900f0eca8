#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/ from the project's fixtures: the
built-in test example as a saved ".dat" file and variants of it, the number texts and the balance lines
of the unit tests. Run again after changing a fixture; the outputs are committed."""
import math
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MAX = 10000


def record(times, masses, points=10, viscosity=0.001, liquid=1000.0, substance=2700.0, height=0.1):
    """The 160040-byte little-endian image of the measurement record."""
    n = len(times)
    t = list(times) + [0.0] * (MAX - n)
    m = list(masses) + [0.0] * (MAX - n)
    return (struct.pack("<i", n) + struct.pack("<%dd" % MAX, *t) + struct.pack("<%dd" % MAX, *m)
            + struct.pack("<i4d", points, viscosity, liquid, substance, height))


def test_example():
    times = [float(i) for i in range(1, 601)]
    return record(times, [math.log(t + 50) / 12 for t in times])


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def measure_files():
    example = test_example()
    assert len(example) == 160040
    write("fuzz_measure_file", "test_example.dat", example)
    write("fuzz_measure_file", "empty", b"")
    write("fuzz_measure_file", "count_3", struct.pack("<i", 3))
    write("fuzz_measure_file", "count_0", struct.pack("<i", 0))
    write("fuzz_measure_file", "count_10001", struct.pack("<i", 10001))
    write("fuzz_measure_file", "longer_than_record.dat", example + b"\x01\x02tail")
    # A short head: 5 samples at 1 s steps, the masses rising, the rest from the test example.
    head = struct.pack("<i", 5) + struct.pack("<5d", 1, 2, 3, 4, 5)
    write("fuzz_measure_file", "five_samples_head", head)
    # A polled sedimentation curve at 30 s: the spline is wide-spaced, N = 100 from the last byte.
    times = [30.0 * i for i in range(1, 121)]
    masses = [0.8 * (1 - math.exp(-t / 900.0)) + 0.001 * ((i * 7) % 3) for i, t in enumerate(times)]
    write("fuzz_measure_file", "sedimentation_30s.dat", record(times, masses, points=100) + b"\x62")
    # Solid lighter than the liquid: radii 0, the fits fail.
    write("fuzz_measure_file", "light_solid.dat",
          record(times, masses, points=10, liquid=2700.0, substance=1000.0))


def number_texts():
    texts = ["600", "0.0001", "5E-5", "1.5E20", "0", "-2.5", "0,001", " 12,5 ", "1e308", "1E-320",
             "+.5", "1.", "12.300", "1.23E003", "1.23E+02", "-5.00E-03", "4.94065645841247E-324"]
    for i, t in enumerate(texts):
        write("fuzz_number_text", "text_%02d" % i, t.encode())
    values = [(600.0, 4, 3), (0.0001, 3, 5), (1.5e20, 3, 3), (-0.125, 4, 2), (1e308, 15, 0),
              (5e-324, 3, 3), (float("nan"), 3, 3), (float("inf"), 3, 3), (299.5, 3, 0)]
    for i, (v, k, d) in enumerate(values):
        write("fuzz_number_text", "double_%02d" % i, struct.pack("<dbb", v, k, d))


def spline_inputs():
    # FuzzedDataProvider reads integers from the end and values from the front: random bytes of a few sizes
    # and slices of the test example's series.
    rng = random.Random(1)
    for size in (16, 64, 256, 1024, 4096):
        write("fuzz_splines", "random_%d" % size, bytes(rng.getrandbits(8) for _ in range(size)))
    example = test_example()
    write("fuzz_splines", "example_times", example[4:4 + 8 * 100])
    write("fuzz_splines", "example_masses", example[4 + 8 * MAX:4 + 8 * MAX + 8 * 100])


def balance_lines():
    lines = ["     192.21 g", "       0.01 g ?", "       0.211 kg ?", "     207.80 g TOTAL", "-    12.34 g  ?",
             "   1500 mg", "  25.00 g NET 12:30:01", "   .5 g", "     1.25 lb", "ES", "OK!", "Err 0", "OL",
             "1e308 g", "99999999999999999999 kg", "+00123.4 G S", "-65.4321KG U", "+0012.3/4 G S",
             "+012.3456MG S", "+00012.345 G3U", "ST,+00012.34  g", "US,-0012.346 kg", "+0012.34 G E",
             "OL,+999999.9  g", "QT,+00000012PCS", "EC,E1", "A00", "\x06", "\x15", "E01", "",
             "S S     123.45 g", "S D      -0.52 g", "S S 100.00 g", "S I", "S +", "ES", "ET", "EL",
             "I4 A \"B123456789\"", "T S      12.00 g", "Z A", "+   1255.7 g  ", "+   123.45    ",
             "N     +   123.56 g  ", "Stat     High       ", "Stat     ERR 101    ", "      L       ",
             "ST,OK,+0001.234 kg", "OL,-99999999 PC", "EC,E01"]
    for i, line in enumerate(lines):
        write("fuzz_balance_lines", "line_%02d" % i, line.encode("latin-1"))
    write("fuzz_balance_lines", "garbage", b"\x00\xff\x13 12 g")


if __name__ == "__main__":
    measure_files()
    number_texts()
    spline_inputs()
    balance_lines()
