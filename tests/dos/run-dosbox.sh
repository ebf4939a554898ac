#!/bin/sh
# Runs DOS commands in a headless DOSBox with FOLDER as drive C:, on the machine type given
# (vgaonly or svga_s3: colour VGA; cga: a colour adapter with the retrace wait; hercules:
# monochrome at B000h). Each COMMAND is one line of the generated autoexec; DOSBox leaves after
# the last one. A run that hangs is ended after DOS_TIMEOUT seconds (default 30).
# Usage: run-dosbox.sh FOLDER MACHINE COMMAND...
set -eu
if ! command -v dosbox >/dev/null 2>&1; then
    echo "run-dosbox.sh: dosbox is not installed (scripts/setup.sh installs it)" >&2
    exit 2
fi
folder=$(cd "$1" && pwd)
machine=$2
shift 2
conf="$folder/dosbox.conf"
cat > "$conf" <<CONF
[sdl]
fullscreen=false
output=surface
usescancodes=false
[dosbox]
machine=$machine
memsize=4
[render]
frameskip=0
[cpu]
core=auto
cputype=auto
cycles=max
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
xms=false
ems=false
umb=false
keyboardlayout=none
[ipx]
ipx=false
[autoexec]
@echo off
mount c "$folder" > NUL
c:
CONF
for line in "$@"; do
    printf '%s\n' "$line" >> "$conf"
done
printf 'exit\n' >> "$conf"
# DOSBox reads and writes its settings under HOME; SDL must not touch the terminal.
mkdir -p "$folder/.home"
status=0
HOME="$folder/.home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout "${DOS_TIMEOUT:-30}" dosbox -conf "$conf" > "$folder/dosbox.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    echo "run-dosbox.sh: dosbox failed or timed out (status $status); see $folder/dosbox.log" >&2
    exit 1
fi
