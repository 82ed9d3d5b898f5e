#!/usr/bin/env python3
"""Checks a VST3 bundle as built: Name.vst3/Contents/<arch>/<module>, the same bytes as the
single-file module when one is given, and a Contents/Resources/moduleinfo.json that describes
the module's one class.

  check_vst3_bundle.py <bundle> <arch folder> <module file name> [single-file module]
"""
import filecmp
import json
import pathlib
import re
import sys


def fail(message):
    print(f"check_vst3_bundle: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    bundle, arch, module_name = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    single = pathlib.Path(sys.argv[4]) if len(sys.argv) > 4 else None
    if bundle.suffix != ".vst3" or not bundle.is_dir():
        fail(f"{bundle} is not a bundle folder")
    module = bundle / "Contents" / arch / module_name
    if not module.is_file():
        fail(f"{module} is missing")
    if pathlib.Path(module_name).stem != bundle.stem:
        fail(f"module {module_name} is not named after the bundle {bundle.name}")
    if single is not None and not filecmp.cmp(module, single, shallow=False):
        fail(f"{module} differs from {single}")

    info_path = bundle / "Contents" / "Resources" / "moduleinfo.json"
    try:
        info = json.loads(info_path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        fail(f"{info_path}: {error}")
    expected = {"Name": bundle.stem, "Version": "1.1.0"}
    for key, value in expected.items():
        if info.get(key) != value:
            fail(f"{key} is {info.get(key)!r}, expected {value!r}")
    if info.get("Factory Info", {}).get("Vendor") != "Palund":
        fail("the factory's vendor is not Palund")
    classes = info.get("Classes", [])
    if len(classes) != 1:
        fail(f"{len(classes)} classes, expected 1")
    effect = classes[0]
    wanted = {
        "Category": "Audio Module Class",
        "Name": "Quorvel",
        "Vendor": "Palund",
        "Version": "1.1.0",
        "SDKVersion": "VST 3.6.5",
        "Sub Categories": ["Fx"],
        "Class Flags": 2,
        "Cardinality": 0x7FFFFFFF,
    }
    for key, value in wanted.items():
        if effect.get(key) != value:
            fail(f"class {key} is {effect.get(key)!r}, expected {value!r}")
    if not re.fullmatch(r"[0-9A-F]{32}", effect.get("CID", "")):
        fail(f"class CID {effect.get('CID')!r} is not 32 hexadecimal digits")


if __name__ == "__main__":
    main()
