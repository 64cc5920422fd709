#!/usr/bin/env bash
# Times the tags tab and the trash on a large collection in a real window under a virtual X
# server: scripts/project-scale.sh DB (for example one made with `cardloom-cli generate --cards
# 100000`). Uses the Release build (build-release/).
exec "$(dirname "$0")/quick-scale.sh" project tst_project_screens tst_project_scale "$1"
