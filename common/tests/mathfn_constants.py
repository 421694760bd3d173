#!/usr/bin/env python3
"""Prints the constants of common/mathfn.cpp from 2000-bit arithmetic (mpmath).

pi and pi/2 as double-double, pi/2 in Cody-Waite parts (three of 33 bits and
a 53-bit rest), the bits of 2/pi in 32-bit words, and atan(j/32) for j = 0..32.
"""
from mpmath import mp, mpf, pi, atan, floor, ldexp, frexp

mp.prec = 2000


def dd(v):
    hi = float(v)
    return hi.hex(), float(v - mpf(hi)).hex()


def chop(v, bits):
    """v cut down to its leading `bits` significant bits."""
    m, e = frexp(v)
    return ldexp(floor(ldexp(m, bits)), e - bits)


print("pi   ", dd(pi))
print("pi/2 ", dd(pi / 2))
rest = pi / 2
for bits in (33, 33, 33):
    part = chop(rest, bits)
    print("pi/2 part", float(part).hex())
    rest -= part
print("pi/2 part", float(rest).hex())
print("2/pi ", float(2 / pi).hex())

v = 2 / pi
words = []
for _ in range(40):
    v *= 2**32
    w = int(floor(v))
    words.append("0x%08X" % w)
    v -= w
print("2/pi bits", ", ".join(words))

for j in range(33):
    print("  {%s, %s},  // atan(%d/32)" % (*dd(atan(mpf(j) / 32)), j))
