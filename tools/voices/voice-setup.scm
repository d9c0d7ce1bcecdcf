; SPDX-License-Identifier: GPL-3.0-or-later
; Festival set-up for the game's voices: the slt HTS voice, a little slower than its default
; so a young child can follow, and pronunciations the default lexicon gets wrong here.
(voice_cmu_us_slt_arctic_hts)
(set! hts_engine_params (append hts_engine_params (list '("-r" 0.8))))
; "ear" as in "near", not the shorter vowel that is heard as "air".
(lex.add.entry '("ear" n (((iy r) 1))))
; "bow" of a bow tie rhymes with "go".
(lex.add.entry '("bow" n (((b ow) 1))))

(define (speak text file)
  (let ((utt (eval (list 'Utterance 'Text text))))
    (utt.synth utt)
    (utt.save.wave utt file 'riff)))
