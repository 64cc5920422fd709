#!/usr/bin/env python3
"""Adds a large project to a collection for scale runs.

Usage: scripts/make-scale-project.py DB [--cards 5000] [--folders 200] [--seed 1]
           [--name "Scale project"]

DB is a database made by `cardloom-cli generate`. The project takes CARDS cards drawn at random
(the same ones for the same seed) and files them in FOLDERS folders of equal size, every other
folder with a description. A project of that name already in DB is replaced.
"""

import argparse
import json
import random
import sqlite3
import string
import time

ID_CHARACTERS = string.ascii_letters + string.digits + "-_"


def new_id(rng):
    return "".join(rng.choice(ID_CHARACTERS) for _ in range(21))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("db")
    parser.add_argument("--cards", type=int, default=5000)
    parser.add_argument("--folders", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--name", default="Scale project")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    db = sqlite3.connect(args.db)
    ids = [row[0] for row in db.execute("SELECT id FROM meta_card_rows ORDER BY id")]
    if len(ids) < args.cards:
        raise SystemExit(f"{args.db} holds {len(ids)} cards, fewer than {args.cards}")
    chosen = rng.sample(ids, args.cards)

    tree = []
    for f in range(args.folders):
        properties = {"title": f"Folder {f + 1}"}
        if f % 2:
            properties["description"] = f"What folder {f + 1} is about"
        tree.append({
            "id": new_id(rng),
            "type": "folder",
            "properties": properties,
            "children": [{"id": card, "type": "meta_card", "properties": {}, "children": []}
                         for card in chosen[f::args.folders]],
        })

    now = int(time.time())
    with db:
        old = db.execute("SELECT id FROM project_rows WHERE name = ?", (args.name,)).fetchone()
        if old:
            db.execute("DELETE FROM meta_card_project_rows WHERE project_id = ?", old)
            db.execute("DELETE FROM project_rows WHERE id = ?", old)
        project = new_id(rng)
        db.execute("INSERT INTO project_rows (id, name, tree, created_at, updated_at) "
                   "VALUES (?, ?, ?, ?, ?)",
                   (project, args.name, json.dumps(tree, ensure_ascii=False), now, now))
        db.executemany("INSERT INTO meta_card_project_rows (id, meta_card_id, project_id, "
                       "used_at, created_at) VALUES (?, ?, ?, NULL, ?)",
                       [(new_id(rng), card, project, now) for card in chosen])
    db.close()
    print(f"{args.name}: {args.cards} cards in {args.folders} folders, id {project}")


if __name__ == "__main__":
    main()
