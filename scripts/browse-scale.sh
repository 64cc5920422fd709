#!/usr/bin/env bash
# Times the browsing screens on a large collection in a real window under a virtual X server:
# scripts/browse-scale.sh DB (for example one made with `cardloom-cli generate --cards 100000`).
# Uses the Release build (build-release/).
exec "$(dirname "$0")/quick-scale.sh" browse tst_browse_screens tst_browse_scale "$1"
