#!/usr/bin/env bash
# Times the tags tab, the trash and a large project on a large collection in a real window under
# a virtual X server: scripts/project-scale.sh DB [FUNCTION...] (for example a database made with
# `cardloom-cli generate --cards 100000` to which scripts/make-scale-project.py added a project of
# 5,000 cards in 200 folders; FUNCTION e.g. ProjectScale::test_largeProject). Uses the Release
# build (build-release/).
exec "$(dirname "$0")/quick-scale.sh" project tst_project_screens tst_project_scale "$@"
