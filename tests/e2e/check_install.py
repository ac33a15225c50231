#!/usr/bin/env python3
"""Installs the build into a temporary prefix and checks the desktop integration there.

Usage: check_install.py BUILD_DIR
"""

import os
import struct
import subprocess
import sys
import tempfile


def fail(message):
    print(f"FAIL install: {message}", file=sys.stderr)
    sys.exit(1)


def run(argv):
    result = subprocess.run(argv, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        fail(f"{' '.join(argv)} failed:\n{result.stdout}{result.stderr}")
    return result.stdout


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        fail(f"{path} is not a PNG file")
    return struct.unpack(">II", header[16:24])


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            key, separator, value = line.strip().partition("=")
            if separator:
                entry[key] = value
    return entry


def main():
    build = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="novra-install-") as prefix:
        run(["cmake", "--install", build, "--prefix", prefix])
        binary = os.path.join(prefix, "bin", "novra-wallet")
        desktop = os.path.join(prefix, "share", "applications", "com.novra.wallet.desktop")
        metainfo = os.path.join(prefix, "share", "metainfo", "com.novra.wallet.metainfo.xml")
        icon = os.path.join(prefix, "share", "icons", "hicolor", "256x256", "apps", "com.novra.wallet.png")
        for path in (binary, desktop, metainfo, icon):
            if not os.path.isfile(path):
                fail(f"{os.path.relpath(path, prefix)} was not installed")
        if not os.access(binary, os.X_OK):
            fail("the program is not executable")

        run(["desktop-file-validate", desktop])
        run(["appstreamcli", "validate", "--no-net", metainfo])

        entry = desktop_entry(desktop)
        expected = {"Name": "NOVRA Wallet", "Exec": "novra-wallet", "Icon": "com.novra.wallet",
                    "StartupWMClass": "com.novra.wallet"}
        wrong = {key: entry.get(key) for key, value in expected.items() if entry.get(key) != value}
        if wrong:
            fail(f"desktop entry values differ: {wrong}")
        if png_size(icon) != (256, 256):
            fail(f"the icon is {png_size(icon)}, not 256x256")
    print("PASS install")


if __name__ == "__main__":
    main()
