#!/usr/bin/env python3
"""Known-answer vectors of the login keystream, computed independently of the client's code.

Prints the first 24 keystream bytes for a few seeds under the default constants (keep these in
step with csocket/ProtocolSettings.h). The output is pasted into StreamCiphersTest.cpp.
"""

C1, C2, C3, C4 = 0x5A3C, 0x93E1, 0x27B4, 0xC86D
K1, K2, K3 = 0x6E2F9A1D, 0xB4C1573E, 0x19D7E862
M = 0xFFFFFFFF


def keystream(seed, count):
    ns = ~seed & M
    a = (((ns & 0xFFFF) ^ C1) << 16) | ((seed & 0xFFFF) ^ C2)
    b = ((((ns >> 16) & 0xFFFF) ^ C3) << 16) | (((seed >> 16) & 0xFFFF) ^ C4)
    out = []
    for _ in range(count):
        out.append(a & 0xFF)
        a2 = (((a >> 1) | (b << 31)) & M) ^ K1
        b2 = ((((((b >> 1) | (a << 31)) & M) ^ K2) >> 1 | (a << 31)) & M) ^ K3
        a, b = a2, b2
    return out


for seed in (0x00000000, 0x7F000001, 0xC0A80164, 0xFFFFFFFF, 0x12345678):
    data = ", ".join("0x%02X" % v for v in keystream(seed, 24))
    print("    {0x%08Xu, {%s}}," % (seed, data))
