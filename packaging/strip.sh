#!/bin/sh
# The strip the package's installation calls: as Debian strips programs, also dropping the
# compiler's banner (.comment) and the .note section that plain strip leaves in.
exec strip --remove-section=.comment --remove-section=.note "$@"
