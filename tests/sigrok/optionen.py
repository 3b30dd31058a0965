#!/usr/bin/env python3
# A bad option of the sigrok decoder stops sigrok-cli with a German message
# and a non-zero exit before any frame is shown; good ones decode.
#
# Usage: optionen.py DECODER_FOLDER RECORDING
import os
import subprocess
import sys

FAELLE = (  # options, expected exit 0, words the message must hold
    ('baud=0', False, 'Baudrate 0 ist nicht verwendbar'),
    ('baud=-5', False, 'Baudrate -5 ist nicht verwendbar'),
    ('baud=2000', False, 'Baudrate 2000 ist nicht verwendbar'),
    ('baud=1000000000000', False, 'Baudrate 1000000000000 ist nicht verwendbar'),
    ('invert=vielleicht', False, '„invert=vielleicht“ ist nicht erlaubt'),
    ('baud=100:invert=no', True, ''),
)


def main():
    decoders, vcd = sys.argv[1], sys.argv[2]
    env = dict(os.environ, SIGROKDECODE_DIR=decoders, LC_ALL='C.UTF-8', PYTHONDONTWRITEBYTECODE='1')
    failed = False
    for options, ok, words in FAELLE:
        out = subprocess.run(['sigrok-cli', '-I', 'vcd:downsample=1000', '-i', vcd, '-P', 'linkwart3:' + options,
                              '-A', 'linkwart3=rahmen'], capture_output=True, text=True, env=env)
        frames = out.stdout.count('linkwart3-1:')
        good = (out.returncode == 0) == ok and words in out.stderr and (frames > 0) == ok
        failed = failed or not good
        print('%-22s exit %d, %d Rahmen: %s' % (options, out.returncode, frames,
                                                'ok' if good else 'FALSCH\n' + out.stderr))
    sys.exit(1 if failed else 0)


main()
