"""Makes the tiny random encoders that the service's tests run, and the reference outputs for them.

Usage: make.py <folder>. Writes <folder>/<model>/{config.json, model.safetensors, vocab.txt,
tokenizer_config.json} for each model, and <folder>/reference.json with the logits of a few inputs, the
pieces, with UTF-8 byte ranges, of a table of hard strings, and the sentence vectors of a batch of texts
(the encoder's last hidden states averaged over the attention mask, then scaled to length 1).
"""

import json
import sys
import unicodedata
from pathlib import Path

import torch
from transformers import (BertConfig, BertForTokenClassification, BertTokenizerFast, DistilBertConfig,
                          DistilBertForTokenClassification)

LABELS = ["O", "B-PER", "I-PER", "B-ORG", "I-ORG", "B-LOC", "I-LOC", "B-MISC", "I-MISC"]

HARD_STRINGS = [
    "",
    "   \n\t ",
    "Michael met Zoë in Zürich.",
    "Ｍｉｃｈａｅｌ　Ｍüｌｌｅｒ，Ａ１２３",
    "Renée and Rene\u0301e",
    "x\u0301\u0327y",
    "東京で会議, at 3pm",
    "Emoji 👍🏽 and 👨\u200d👩\u200d👧 family",
    "a" * 101 + " " + "b" * 100,
    "tab\tand\u00a0nbsp\u200bzero width",
    "control\u0007char and \ufffd replacement",
    "ﬁnance ½ ™ ℌ",
    "O'Brien-Smith, Jr. (CEO) — \"quoted\" … ¿qué?",
    "İstanbul ΣΊΣΥΦΟΣ Straße",
    "unbelievable courts Unbelievable Michael",
    "price 5€ or $5",
]

WORDS = ["the", "Michael", "mich", "##ael", "Mich", "un", "##believ", "##able", "court", "##s", "Court",
         "Zürich", "zurich", "Straße", "strasse", "finance", "##ance", "istanbul"]


def nfkc_segments(text):
    """The text as NFKC, a segment at a time: each character of the result with the UTF-8 byte range of
    the segment it came from. A segment is a character that combines with nothing before it, and the
    combining marks after it."""
    segments, begin = [], 0
    for i in range(1, len(text) + 1):
        if i == len(text) or unicodedata.combining(text[i]) == 0:
            segments.append(text[begin:i])
            begin = i
    normal, ranges, byte = "", [], 0
    for segment in segments:
        size = len(segment.encode("utf-8"))
        part = unicodedata.normalize("NFKC", segment)
        normal += part
        ranges += [(byte, byte + size)] * len(part)
        byte += size
    return normal, ranges


def vocabulary(lower):
    pieces = ["[PAD]", "[UNK]", "[CLS]", "[SEP]", "[MASK]"]
    seen = set(pieces)

    def add(piece):
        if piece not in seen:
            seen.add(piece)
            pieces.append(piece)

    for word in WORDS:
        add(word.lower() if lower and not word.startswith("##") else word)
    for text in HARD_STRINGS:
        normal, _ = nfkc_segments(text)
        if lower:
            normal = "".join(c for c in unicodedata.normalize("NFD", normal.lower())
                             if unicodedata.category(c) != "Mn")
        for c in normal:
            # A few characters are left out, so that their words are [UNK].
            if c.isspace() or c in "€👍ℌ" or unicodedata.category(c)[0] == "C":
                continue
            add(c)
            add("##" + c)
    return pieces


SENTENCES = [
    "",
    "a",
    "Michael met Zoë in Zürich.",
    "unbelievable courts",
    "東京で会議, at 3pm",
    " ".join(["court"] * 60),
]


def sentence_vectors(encoder, tokenizer, positions):
    """The texts as one padded batch, as a sentence encoder reads them: each text cut to the longest
    sequence, the hidden states of its tokens (not of the padding) averaged, the mean scaled to length 1."""
    texts = [nfkc_segments(text)[0] for text in SENTENCES]
    batch = tokenizer(texts, padding=True, truncation=True, max_length=positions, return_tensors="pt")
    with torch.no_grad():
        states = encoder(input_ids=batch["input_ids"], attention_mask=batch["attention_mask"]).last_hidden_state
    mask = batch["attention_mask"].unsqueeze(-1).float()
    means = (states * mask).sum(1) / mask.sum(1)
    vectors = torch.nn.functional.normalize(means, p=2, dim=1)
    return [{"text": text, "ids": [i for i, m in zip(ids, keep) if m], "vector": [round(v, 6) for v in vector]}
            for text, ids, keep, vector in zip(SENTENCES, batch["input_ids"].tolist(),
                                               batch["attention_mask"].tolist(), vectors.tolist())]


def tokenized(tokenizer, text):
    normal, ranges = nfkc_segments(text)
    encoded = tokenizer(normal, add_special_tokens=False, return_offsets_mapping=True)
    pieces = tokenizer.convert_ids_to_tokens(encoded["input_ids"])
    spans = [[ranges[start][0], ranges[end - 1][1]] for start, end in encoded["offset_mapping"]]
    return {"text": text, "pieces": pieces, "spans": spans}


def randomised(model):
    """Every weight drawn at random, gains of layer normalisation near 1, so that each token's logits
    depend on the whole input."""
    generator = torch.Generator().manual_seed(7)
    with torch.no_grad():
        for name, parameter in model.named_parameters():
            noise = torch.randn(parameter.shape, generator=generator)
            is_gain = name.endswith("weight") and parameter.dim() == 1
            parameter.copy_(1 + 0.2 * noise if is_gain else 0.3 * noise)
    return model.eval()


def make(folder, name, model, lower, inputs, encoder=None, positions=0):
    target = folder / name
    target.mkdir(parents=True, exist_ok=True)
    model.save_pretrained(target, safe_serialization=True)
    vocab = vocabulary(lower)
    (target / "vocab.txt").write_text("".join(piece + "\n" for piece in vocab), encoding="utf-8")
    settings = {"do_lower_case": lower, "strip_accents": None, "tokenize_chinese_chars": True}
    (target / "tokenizer_config.json").write_text(json.dumps(settings, indent=2) + "\n")
    tokenizer = BertTokenizerFast(vocab={piece: i for i, piece in enumerate(vocab)}, do_lower_case=lower,
                                  strip_accents=None, tokenize_chinese_chars=True)
    runs = []
    with torch.no_grad():
        for ids in inputs:
            logits = model(input_ids=torch.tensor([ids])).logits[0]
            runs.append({"ids": ids, "logits": [[round(v, 6) for v in row] for row in logits.tolist()]})
    made = {"name": name, "runs": runs, "tokens": [tokenized(tokenizer, text) for text in HARD_STRINGS]}
    if encoder is not None:
        made["sentences"] = sentence_vectors(encoder, tokenizer, positions)
    return made


def main():
    folder = Path(sys.argv[1])
    shape = dict(hidden=32, layers=2, heads=4, intermediate=64, positions=40)
    labels = dict(id2label=dict(enumerate(LABELS)), label2id={label: i for i, label in enumerate(LABELS)})
    generator = torch.Generator().manual_seed(11)

    def inputs(vocab_size):
        lengths = [1, 2, 17, shape["positions"]]
        return [[2] + torch.randint(5, vocab_size, (n - 2,), generator=generator).tolist() + [3] if n >= 2
                else [2] for n in lengths]

    bert_vocab = len(vocabulary(False))
    bert = randomised(BertForTokenClassification(BertConfig(
        vocab_size=bert_vocab, hidden_size=shape["hidden"], num_hidden_layers=shape["layers"],
        num_attention_heads=shape["heads"], intermediate_size=shape["intermediate"],
        max_position_embeddings=shape["positions"], layer_norm_eps=1e-12, **labels)))
    distil_vocab = len(vocabulary(True))
    distil = randomised(DistilBertForTokenClassification(DistilBertConfig(
        vocab_size=distil_vocab, dim=shape["hidden"], n_layers=shape["layers"], n_heads=shape["heads"],
        hidden_dim=shape["intermediate"], max_position_embeddings=shape["positions"], **labels)))

    reference = {"models": [make(folder, "tiny-bert", bert, False, inputs(bert_vocab), bert.bert,
                                 shape["positions"]),
                            make(folder, "tiny-distilbert", distil, True, inputs(distil_vocab))]}
    (folder / "reference.json").write_text(json.dumps(reference, ensure_ascii=False, indent=1) + "\n",
                                           encoding="utf-8")


if __name__ == "__main__":
    main()
