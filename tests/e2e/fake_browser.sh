#!/bin/sh
# Stands in for the default web browser: records each address it is asked to open.
printf '%s\n' "$1" >> "${NOVRA_TEST_OPENED_FILE:?}"
