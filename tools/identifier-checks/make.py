#!/usr/bin/env python3
"""Writes the table of valid and invalid identifiers that the check digits of detection are tested against.

    python3 -m venv venv && venv/bin/pip install -r requirements.txt
    venv/bin/python make.py > ../../tests/dict/data/identifier_checks.tsv

Each line is a kind, a value and 1 or 0: whether python-stdnum counts the value valid. The valid values are
random numbers of each kind's shape that its validator accepts; each invalid one is a valid one with one
character changed, which the validator refuses. The seed is fixed, so the table is the same every time.
"""
import random
import string

from stdnum import luhn
from stdnum.ar import cuit
from stdnum.bg import egn
from stdnum.at import uid as at_uid, vnr as at_svnr
from stdnum.au import abn, acn, tfn
from stdnum.be import nn as be_nn, vat as be_vat
from stdnum.br import cnpj, cpf
from stdnum.ca import sin
from stdnum.ch import ssn as ch_ahv, uid as ch_uid
from stdnum.cl import rut
from stdnum.co import nit
from stdnum.cz import rc as cz_rc
from stdnum.dk import cpr
from stdnum.ee import ik as ee_ik
from stdnum.de import idnr, vat as de_vat
from stdnum.es import cif, dni, nie
from stdnum.fi import alv as fi_vat, hetu
from stdnum.fr import nir, siren, siret, tva as fr_tva
from stdnum.gb import utr
from stdnum.gr import amka
from stdnum.hr import oib
from stdnum.ie import pps
from stdnum.in_ import aadhaar
from stdnum.it import codicefiscale, iva
from stdnum.nl import bsn
from stdnum.no import fodselsnummer
from stdnum.pe import ruc
from stdnum.pl import nip, pesel, regon
from stdnum.pt import cc as pt_cc, nif as pt_nif
from stdnum.ro import cnp
from stdnum.se import personnummer
from stdnum.si import emso
from stdnum.tr import tckimlik
from stdnum.us import rtn
from stdnum.za import idnr as za_id

D, U = string.digits, string.ascii_uppercase


def pick(chars, n):
    return "".join(random.choice(chars) for _ in range(n))


def date_digits():
    return f"{random.randint(0, 99):02d}{random.randint(1, 12):02d}{random.randint(1, 28):02d}"


# kind: (validator, a random candidate of the kind's shape)
KINDS = {
    "es.dni": (dni.is_valid, lambda: pick(D, 8) + pick("TRWAGMYFPDXBNJZSQVHLCKE", 1)),
    "es.nie": (nie.is_valid, lambda: pick("XYZ", 1) + pick(D, 7) + pick("TRWAGMYFPDXBNJZSQVHLCKE", 1)),
    "es.cif": (cif.is_valid, lambda: pick("ABCDEFGHJNPQRSUVW", 1) + pick(D, 7) + pick(D + "JABCDEFGHI", 1)),
    "pt.nif": (pt_nif.is_valid, lambda: pick("1235689", 1) + pick(D, 8)),
    "pt.cc": (pt_cc.is_valid, lambda: pick(D, 9) + pick(U + D, 2) + pick(D, 1)),
    "fr.nir": (nir.is_valid, lambda: pick("12", 1) + pick(D, 2) + f"{random.randint(1, 12):02d}" + pick(D, 10)),
    "fr.siren": (siren.is_valid, lambda: pick(D, 9)),
    "fr.siret": (siret.is_valid, lambda: pick(D, 14)),
    "fr.vat": (fr_tva.is_valid, lambda: "FR" + pick(D, 11)),
    "be.nn": (be_nn.is_valid, lambda: date_digits() + pick(D, 5)),
    "be.enterprise": (lambda v: be_vat.is_valid("BE" + v), lambda: "0" + pick("1234567", 1) + pick(D, 8)),
    "nl.bsn": (bsn.is_valid, lambda: pick("123456789", 1) + pick(D, 8)),
    "de.idnr": (idnr.is_valid, lambda: pick("123456789", 1) + pick(D, 10)),
    "de.vat": (de_vat.is_valid, lambda: "DE" + pick("123456789", 1) + pick(D, 8)),
    "at.uid": (at_uid.is_valid, lambda: "ATU" + pick(D, 8)),
    "ch.ahv": (ch_ahv.is_valid, lambda: "756" + pick(D, 10)),
    "ch.uid": (ch_uid.is_valid, lambda: "CHE" + pick(D, 9)),
    "it.cf": (codicefiscale.is_valid,
              lambda: pick(U, 6) + pick(D, 2) + pick("ABCDEHLMPRST", 1) + f"{random.randint(1, 28):02d}" + pick(U, 1)
              + pick(D, 3) + pick(U, 1)),
    "it.piva": (iva.is_valid, lambda: pick(D, 7) + f"{random.randint(1, 100):03d}" + pick(D, 1)),
    "pl.pesel": (pesel.is_valid, lambda: date_digits() + pick(D, 5)),
    "pl.nip": (nip.is_valid, lambda: pick("123456789", 1) + pick(D, 9)),
    "pl.regon": (regon.is_valid, lambda: pick(D, 9)),
    "gb.utr": (utr.is_valid, lambda: pick(D, 10)),
    "ie.pps": (pps.is_valid, lambda: pick(D, 7) + pick("ABCDEFGHIJKLMNOPQRSTUVW", 1)),
    "us.aba": (rtn.is_valid, lambda: pick("0123", 1) + pick(D, 8)),
    "ca.sin": (sin.is_valid, lambda: pick("1234567", 1) + pick(D, 8)),
    "in.aadhaar": (aadhaar.is_valid, lambda: pick("23456789", 1) + pick(D, 11)),
    "au.tfn": (tfn.is_valid, lambda: pick(D, 9)),
    "au.abn": (abn.is_valid, lambda: pick("123456789", 1) + pick(D, 10)),
    "au.acn": (acn.is_valid, lambda: pick(D, 9)),
    "br.cpf": (cpf.is_valid, lambda: pick(D, 11)),
    "br.cnpj": (cnpj.is_valid, lambda: pick(D, 8) + "0001" + pick(D, 2)),
    "fi.vat": (lambda v: fi_vat.is_valid("FI" + v), lambda: pick(D, 8)),
    "luhn": (luhn.is_valid, lambda: pick(D, random.randint(8, 16))),
    "at.svnr": (at_svnr.is_valid, lambda: pick("123456789", 1) + pick(D, 9)),
    "ar.cuit": (cuit.is_valid, lambda: pick(["20", "23", "24", "27", "30", "33", "34"], 1) + pick(D, 9)),
    "cl.rut": (rut.is_valid, lambda: pick("123456789", 1) + pick(D, random.randint(6, 7)) + pick(D + "K", 1)),
    "co.nit": (nit.is_valid, lambda: pick("123456789", 1) + pick(D, random.randint(8, 9))),
    "pe.ruc": (ruc.is_valid, lambda: pick(["10", "15", "17", "20"], 1) + pick(D, 9)),
    "za.id": (za_id.is_valid, lambda: date_digits() + pick(D, 4) + pick("01", 1) + pick(D, 2)),
    "cz.rc": (cz_rc.is_valid, lambda: f"{random.randint(54, 99):02d}{random.choice([1, 51]) + random.randint(0, 11):02d}"
              f"{random.randint(1, 28):02d}" + pick(D, 4)),
    "ro.cnp": (cnp.is_valid, lambda: pick("1256", 1) + date_digits() + f"{random.randint(1, 46):02d}" + pick(D, 4)),
    "tr.tckimlik": (tckimlik.is_valid, lambda: pick("123456789", 1) + pick(D, 10)),
    "se.personnummer": (lambda v: personnummer.is_valid(v[:6] + "-" + v[6:]), lambda: date_digits() + pick(D, 4)),
    "dk.cpr": (cpr.is_valid, lambda: f"{random.randint(1, 28):02d}{random.randint(1, 12):02d}{random.randint(0, 99):02d}"
               + pick(D, 4)),
    "no.fodselsnummer": (fodselsnummer.is_valid,
                         lambda: f"{random.randint(1, 28):02d}{random.randint(1, 12):02d}{random.randint(0, 99):02d}"
                         + pick(D, 5)),
    "fi.hetu": (lambda v: hetu.is_valid(v[:6] + "-" + v[6:]),
                lambda: f"{random.randint(1, 28):02d}{random.randint(1, 12):02d}{random.randint(0, 99):02d}"
                + f"{random.randint(2, 899):03d}" + pick(D + "ABCDEFHJKLMNPRSTUVWXY", 1)),
    "hr.oib": (oib.is_valid, lambda: pick(D, 11)),
    "bg.egn": (egn.is_valid, lambda: date_digits() + pick(D, 4)),
    "gr.amka": (amka.is_valid, lambda: f"{random.randint(1, 28):02d}{random.randint(1, 12):02d}{random.randint(0, 99):02d}"
                + pick(D, 5)),
    "si.emso": (emso.is_valid, lambda: f"{random.randint(1, 28):02d}{random.randint(1, 12):02d}"
                + pick("09", 1) + pick(D, 2) + "50" + pick(D, 4)),
    "ee.ik": (ee_ik.is_valid, lambda: pick("3456", 1) + date_digits() + pick(D, 4)),
}


def changed(value):
    at = random.randrange(len(value))
    pool = D if value[at].isdigit() else U
    return value[:at] + random.choice(pool.replace(value[at], "")) + value[at + 1:]


def main():
    random.seed(20261229)
    print("# kind\tvalue\tvalid: made by tools/identifier-checks/make.py with python-stdnum")
    for kind, (is_valid, candidate) in KINDS.items():
        valid = []
        while len(valid) < 6:
            value = candidate()
            if is_valid(value) and value not in valid:
                valid.append(value)
        for value in valid:
            print(f"{kind}\t{value}\t1")
        made = 0
        for value in valid:
            wrong = changed(value)
            if not is_valid(wrong):
                print(f"{kind}\t{wrong}\t0")
                made += 1


if __name__ == "__main__":
    main()
