#!/usr/bin/env python3
"""Checks game folders and scripts against the schemas `corvel schema` writes.

check_schemas.py CORVEL SCHEMA_DIR [--broken NAME]... PATH...
Each PATH is a game folder (it has game.json), a folder of games or of case folders (each
holding a game folder "game" and optionally a "script.json"), or a script file. A case or game named with
--broken holds content errors on purpose: it must fail, so the schemas see those errors too.
Prints every file that does not validate; exits 1 when one does (or a broken one passes).
"""
import json
import pathlib
import subprocess
import sys

import jsonschema


def schemas_of(corvel, out):
    subprocess.run([corvel, "schema", "--out", str(out)], check=True, stdout=subprocess.DEVNULL)
    found = {}
    for file in out.glob("*.schema.json"):
        schema = json.loads(file.read_text())
        jsonschema.Draft7Validator.check_schema(schema)
        found[file.name] = jsonschema.Draft7Validator(schema)
    return found


def files_of_game(game):
    yield game / "game.json", "game.schema.json"
    for scene in sorted((game / "scenes").glob("*.json")):
        yield scene, "scene.schema.json"
    for template in sorted((game / "templates").glob("*.json")):
        yield template, "template.schema.json"
    for asset in sorted((game / "assets").glob("*/*.json")):
        yield asset, "asset-" + asset.parent.name + ".schema.json"


def problems(file, schema_name, validators):
    validator = validators.get(schema_name)
    if validator is None:
        return [f"{file}: no schema {schema_name}"]
    try:
        document = json.loads(file.read_text(encoding="utf-8"))
    except (ValueError, UnicodeDecodeError) as e:
        return [f"{file}: not JSON: {e}"]
    return [f"{file}: {'/'.join(map(str, e.absolute_path))}: {e.message}"
            for e in validator.iter_errors(document)]


def units(path):
    """(name, [(file, schema)]) for each game or case under path."""
    if path.is_file():
        yield path.name, [(path, "script.schema.json")]
    elif (path / "game.json").is_file():
        yield path.name, list(files_of_game(path))
    else:
        for case in sorted(p for p in path.iterdir() if p.is_dir()):
            game = case if (case / "game.json").is_file() else case / "game"
            files = list(files_of_game(game)) if (game / "game.json").is_file() else []
            if (case / "script.json").is_file():
                files.append((case / "script.json", "script.schema.json"))
            if files:
                yield case.name, files


def main(argv):
    corvel, out, rest = argv[1], pathlib.Path(argv[2]), argv[3:]
    broken = {rest[i + 1] for i, a in enumerate(rest) if a == "--broken"}
    paths = [pathlib.Path(a) for i, a in enumerate(rest)
             if a != "--broken" and (i == 0 or rest[i - 1] != "--broken")]
    validators = schemas_of(corvel, out)
    failed = False
    checked = 0
    for path in paths:
        for name, files in units(path):
            found = [p for file, schema in files for p in problems(file, schema, validators)]
            checked += len(files)
            if name in broken:
                if not found:
                    print(f"{name}: holds content errors on purpose, but every file validates")
                    failed = True
                continue
            for line in found:
                print(line)
            failed = failed or bool(found)
    print(f"{checked} files checked")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
