#!/bin/sh
# Prints its arguments, one a line.
for a in "$@"; do
	echo "$a"
done
