#!/usr/bin/env python3
"""MIDI files written by mido, and mido's reading of them.

  mido_files.py write DIR   writes format0.mid and format1.mid into DIR
  mido_files.py dump FILE   prints "track tick status data..." per message
                            (absolute ticks, hex bytes) and "tempo tick bpm"
"""
import sys
import mido


def format0():
    f = mido.MidiFile(type=0, ticks_per_beat=96)
    t = mido.MidiTrack()
    f.tracks.append(t)
    t.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
    t.append(mido.MetaMessage('time_signature', numerator=6, denominator=8, time=0))
    t.append(mido.Message('note_on', channel=0, note=60, velocity=100, time=0))
    t.append(mido.Message('note_on', channel=3, note=64, velocity=90, time=48))
    t.append(mido.Message('control_change', channel=3, control=7, value=80, time=10))
    t.append(mido.Message('program_change', channel=9, program=5, time=0))
    t.append(mido.Message('note_off', channel=0, note=60, velocity=0, time=96))
    t.append(mido.Message('pitchwheel', channel=3, pitch=1000, time=20))
    t.append(mido.Message('note_on', channel=3, note=64, velocity=0, time=5))
    t.append(mido.MetaMessage('end_of_track', time=0))
    return f


def format1():
    f = mido.MidiFile(type=1, ticks_per_beat=480)
    tempo = mido.MidiTrack()
    tempo.append(mido.MetaMessage('track_name', name='Tempo', time=0))
    tempo.append(mido.MetaMessage('set_tempo', tempo=600000, time=0))
    tempo.append(mido.MetaMessage('set_tempo', tempo=400000, time=1920))
    tempo.append(mido.MetaMessage('end_of_track', time=0))
    f.tracks.append(tempo)
    for ch, base in ((1, 48), (2, 72)):
        t = mido.MidiTrack()
        t.append(mido.MetaMessage('track_name', name='Part %d' % ch, time=0))
        if ch == 2:  # out of order with the tempo track's entries
            t.append(mido.MetaMessage('set_tempo', tempo=500000, time=960))
        for i in range(6):
            t.append(mido.Message('note_on', channel=ch, note=base + i, velocity=64 + i, time=0 if i == 0 else 120))
            t.append(mido.Message('note_on', channel=ch, note=base + i, velocity=0, time=100))
        t.append(mido.MetaMessage('end_of_track', time=0))
        f.tracks.append(t)
    return f


def dump(path):
    f = mido.MidiFile(path)
    print('format', f.type, 'division', f.ticks_per_beat)
    for n, track in enumerate(f.tracks):
        tick = 0
        for m in track:
            tick += m.time
            if m.is_meta:
                if m.type == 'set_tempo':
                    print('tempo', tick, round(mido.tempo2bpm(m.tempo)))
                continue
            print(n, tick, ' '.join('%02x' % b for b in m.bytes()))


if __name__ == '__main__':
    if sys.argv[1] == 'write':
        format0().save(sys.argv[2] + '/format0.mid')
        format1().save(sys.argv[2] + '/format1.mid')
    else:
        dump(sys.argv[2])
