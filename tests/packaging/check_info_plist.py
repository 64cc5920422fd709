#!/usr/bin/env python3
"""Checks the macOS Info.plist written by the build: a valid property list with the bundle keys
a Qt application needs, the project's version and the cardloom:// link scheme."""
import plistlib
import sys


def fail(message):
    print("Info.plist: " + message)
    sys.exit(1)


def main(path, version):
    with open(path, "rb") as f:
        try:
            info = plistlib.load(f, fmt=plistlib.FMT_XML)
        except Exception as error:  # plistlib raises several kinds for a broken file
            fail("does not parse: %s" % error)
    if not isinstance(info, dict):
        fail("the top level is not a dictionary")
    left = [text for text in map(str, info.values()) if "@" in text or "${" in text]
    if left:
        fail("unfilled values: %s" % left)
    expected = {
        "CFBundleExecutable": "cardloom",
        "CFBundleIdentifier": "app.cardloom.Cardloom",
        "CFBundlePackageType": "APPL",
        "CFBundleInfoDictionaryVersion": "6.0",
        "CFBundleShortVersionString": version,
        "CFBundleVersion": version,
        "NSPrincipalClass": "NSApplication",
        "NSHighResolutionCapable": True,
    }
    for key, value in expected.items():
        if info.get(key) != value:
            fail("%s is %r, expected %r" % (key, info.get(key), value))
    for key in ("CFBundleName", "LSMinimumSystemVersion"):
        if not isinstance(info.get(key), str) or not info[key]:
            fail("%s is missing" % key)
    schemes = [
        scheme
        for url_type in info.get("CFBundleURLTypes", [])
        for scheme in url_type.get("CFBundleURLSchemes", [])
    ]
    if schemes != ["cardloom"]:
        fail("declares the link schemes %r, expected ['cardloom']" % schemes)
    print("Info.plist passed")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        fail("usage: check_info_plist.py INFO_PLIST VERSION")
    main(sys.argv[1], sys.argv[2])
