#!/usr/bin/env python3
"""An independent model of the client's money arithmetic in Python's decimal
module, and a generator of random cases for it.

    money_model.py SEED COUNT

prints COUNT cases, one JSON object a line: {"op": name, "args": [...],
"expected": value}. Amounts are decimal texts or null; units are integers.
"expected" is a decimal text, null for no value, or "refused" for a search
(or approximation) that answers no value with an error.

The searches here are the plain walk of 0.01 steps from the approximation,
as long as it takes, so the calculator's shortcut past its first steps is
checked against the walk itself.
"""

import json
import random
import sys
from decimal import ROUND_HALF_UP, Context, Decimal

# Sums and products exact; quotients to 38 significant digits, halves away
# from zero.
EXACT = Context(prec=2000, rounding=ROUND_HALF_UP)
QUOTIENT = Context(prec=38, rounding=ROUND_HALF_UP)
CENT = Decimal("0.01")
HUNDRED = Decimal(100)
REFUSED = "refused"
# A walk longer than this means a case the generator should not make.
WALK_LIMIT = 2_000_000


def R(x):
    return x.quantize(CENT, rounding=ROUND_HALF_UP, context=EXACT)


def z(x):
    return Decimal(0) if x is None else x


def add(*xs):
    total = Decimal(0)
    for x in xs:
        total = EXACT.add(total, x)
    return total


def mul(a, b):
    return EXACT.multiply(a, b)


def T(a, rate):
    return R(EXACT.divide(mul(a, z(rate)), HUNDRED))


def total_unit_taxes(c, t1, t2, n):
    if c is None or n < 0:
        return None
    if n == 0:
        return Decimal(0)
    return mul(add(c, z(t1), z(t2)), Decimal(n))


def total_rates(c, r1, r2, n):
    if c is None or n < 0:
        return None
    if n == 0:
        return Decimal(0)
    return total_unit_taxes(c, T(c, r1), T(c, r2), n)


def total_unit_rebate(c, r1, r2, n, u):
    if c is None:
        return None
    return total_rates(EXACT.subtract(c, z(u)), r1, r2, n)


def after_unit_charge_rebate(c, n, u):
    if c is None or n < 0:
        return None
    if n == 0:
        return Decimal(0)
    return R(mul(EXACT.subtract(c, z(u)), Decimal(n)))


def after_total_rebate(c, n, t):
    if c is None or n < 0:
        return None
    if n == 0:
        return Decimal(0)
    return R(EXACT.subtract(mul(c, Decimal(n)), z(t)))


def after_unit_charge_percent_rebate(c, n, p):
    if c is None:
        return None
    u = None if p is None else T(c, p)
    return after_unit_charge_rebate(c, n, u)


def after_total_percent_rebate(c, n, p):
    g = after_total_rebate(c, n, None)
    if g is None:
        return None
    t = None if p is None else T(g, p)
    return after_total_rebate(c, n, t)


def total_total_percent_rebate(c, r1, r2, n, p):
    net = after_total_percent_rebate(c, n, p)
    if net is None:
        return None
    return total_rates(net, r1, r2, 1)


def approximate(a, r1, r2, n, p):
    if a is None:
        return None
    if n < 0:
        return REFUSED
    if n == 0:
        return Decimal(0)
    denominator = add(HUNDRED, z(r1), z(r2))
    if denominator == 0:
        return REFUSED
    estimate = QUOTIENT.divide(mul(QUOTIENT.divide(a, Decimal(n)), HUNDRED), denominator)
    if p is not None:
        estimate = mul(estimate, add(Decimal(1), EXACT.divide(p, HUNDRED)))
    return R(estimate)


def walk(start, wanted, total, hopeless):
    first = total(start)
    if first == wanted:
        return start
    if hopeless:
        return REFUSED
    up = first < wanted
    charge = start
    for _ in range(WALK_LIMIT):
        charge = add(charge, CENT if up else -CENT)
        t = total(charge)
        if t == wanted or (t > wanted if up else t < wanted):
            return charge
    raise RuntimeError("walk too long")


def hopeless(n, r1, r2, p):
    return n == 0 or (p is not None and p >= HUNDRED) or add(z(r1), z(r2)) <= -HUNDRED


def closest_percent_rebate(a, r1, r2, n, p):
    start = approximate(a, r1, r2, n, p)
    if start is None or start == REFUSED:
        return start
    return walk(start, a, lambda x: total_total_percent_rebate(x, r1, r2, n, p), hopeless(n, r1, r2, p))


def closest_unit_rebate(a, r1, r2, n, u):
    net = approximate(a, r1, r2, n, None)
    if net is None or net == REFUSED:
        return net
    return walk(R(add(net, z(u))), a, lambda x: total_unit_rebate(x, r1, r2, n, u), hopeless(n, r1, r2, None))


def closest_taxed_per_unit(a, r1, r2, n):
    start = approximate(a, r1, r2, n, None)
    if start is None or start == REFUSED:
        return start
    return walk(start, a, lambda x: total_rates(x, r1, r2, n), hopeless(n, r1, r2, None))


def unit_amount(a, t1, t2, n):
    if a is None or n < 0:
        return None
    if n == 0:
        return Decimal(0)
    rest = EXACT.subtract(a, add(mul(z(t1), Decimal(n)), mul(z(t2), Decimal(n))))
    return R(QUOTIENT.divide(rest, Decimal(n)))


OPERATIONS = {
    "round": lambda x: R(x),
    "tax": T,
    "absolute": lambda x: abs(x),
    "totalUnitTaxes": total_unit_taxes,
    "totalRates": total_rates,
    "totalUnitRebate": total_unit_rebate,
    "totalTotalPercentRebate": total_total_percent_rebate,
    "afterUnitChargeRebate": after_unit_charge_rebate,
    "afterTotalRebate": after_total_rebate,
    "afterUnitChargePercentRebate": after_unit_charge_percent_rebate,
    "afterTotalPercentRebate": after_total_percent_rebate,
    "approximate": approximate,
    "closestPercentRebate": closest_percent_rebate,
    "closestUnitRebate": closest_unit_rebate,
    "closestTaxedPerUnit": closest_taxed_per_unit,
    "unitAmount": unit_amount,
}


class Generator:
    COMMON_RATES = ["0", "5", "7", "8", "9.975", "13", "14.975", "15", "20", "6.5", "0.5"]

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def cents(self, limit, negative=0.1):
        value = Decimal(self.rng.randint(0, int(limit * 100))).scaleb(-2)
        return -value if self.rng.random() < negative else value

    def money(self, negative=0.1):
        kind = self.rng.random()
        if kind < 0.6:
            return self.cents(200, negative)
        if kind < 0.9:
            return self.cents(2000, negative)
        if kind < 0.97:
            return self.cents(100000, negative)
        # More places than cents: half cents, typed rebates, shares.
        value = Decimal(self.rng.randint(0, 10**7)).scaleb(-self.rng.randint(3, 6))
        return -value if self.rng.random() < negative else value

    def maybe(self, make, none=0.2):
        return None if self.rng.random() < none else make()

    def rate(self, negative=0.0):
        if self.rng.random() < negative:
            return Decimal(self.rng.choice(["-5", "-13", "-40", "-60", "-100", "-120"]))
        if self.rng.random() < 0.8:
            return Decimal(self.rng.choice(self.COMMON_RATES))
        return Decimal(self.rng.randint(0, 30000)).scaleb(-3)

    def units(self, zero=0.03, negative=0.01):
        kind = self.rng.random()
        if kind < negative:
            return -self.rng.randint(1, 5)
        if kind < negative + zero:
            return 0
        if kind < 0.95:
            return self.rng.randint(1, 6)
        return self.rng.randint(7, 250)

    def percent(self, high=0.0):
        kind = self.rng.random()
        if kind < high:
            return Decimal(self.rng.choice(["100", "150", "-10"]))
        if kind < 0.8:
            return Decimal(self.rng.randint(0, 2000)).scaleb(-2)
        return Decimal(self.rng.randint(2000, 4500)).scaleb(-2)

    def search_total(self, rebate):
        # Totals that a walk from the approximation reaches in reasonable
        # time: large rebates only on modest totals.
        if rebate is not None and rebate > 20:
            return self.cents(300, 0.05)
        return self.money(0.05)

    def case(self):
        g = self.rng
        op = g.choice(list(OPERATIONS))
        if op in ("round", "absolute"):
            return op, [self.money(0.4)]
        if op == "tax":
            return op, [self.money(0.3), self.maybe(lambda: self.rate(0.2))]
        if op in ("totalUnitTaxes", "unitAmount"):
            first = self.maybe(self.money, 0.05) if op == "totalUnitTaxes" else self.maybe(self.money, 0.05)
            return op, [first, self.maybe(lambda: self.cents(50)), self.maybe(lambda: self.cents(50)), self.units()]
        if op == "totalRates":
            return op, [self.maybe(self.money, 0.05), self.maybe(lambda: self.rate(0.1)),
                        self.maybe(lambda: self.rate(0.1)), self.units()]
        if op == "totalUnitRebate":
            return op, [self.maybe(self.money, 0.05), self.maybe(self.rate), self.maybe(self.rate), self.units(),
                        self.maybe(lambda: self.cents(20))]
        if op == "totalTotalPercentRebate":
            return op, [self.maybe(self.money, 0.05), self.maybe(self.rate), self.maybe(self.rate), self.units(),
                        self.maybe(lambda: self.percent(0.1))]
        if op in ("afterUnitChargeRebate", "afterTotalRebate"):
            return op, [self.maybe(self.money, 0.05), self.units(), self.maybe(lambda: self.money(0.1))]
        if op in ("afterUnitChargePercentRebate", "afterTotalPercentRebate"):
            return op, [self.maybe(self.money, 0.05), self.units(), self.maybe(lambda: self.percent(0.1))]
        if op == "approximate":
            return op, [self.maybe(self.money, 0.05), self.maybe(lambda: self.rate(0.1)),
                        self.maybe(lambda: self.rate(0.1)), self.units(), self.maybe(lambda: self.percent(0.1))]
        if op == "closestPercentRebate":
            p = self.maybe(lambda: self.percent(0.05), 0.4)
            return op, [self.search_total(p), self.maybe(self.rate), self.maybe(self.rate), self.units(), p]
        if op == "closestUnitRebate":
            return op, [self.search_total(None), self.maybe(self.rate), self.maybe(self.rate), self.units(),
                        self.maybe(lambda: self.cents(20, 0.0))]
        # closestTaxedPerUnit
        return op, [self.search_total(None), self.maybe(self.rate), self.maybe(self.rate), self.units()]


def text(value):
    if value is None or value == REFUSED:
        return value
    return format(value, "f")


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    generator = Generator(seed)
    out = sys.stdout
    for _ in range(count):
        op, args = generator.case()
        expected = OPERATIONS[op](*args)
        shown = [a if isinstance(a, int) or a is None else text(a) for a in args]
        out.write(json.dumps({"op": op, "args": shown, "expected": text(expected)}) + "\n")


if __name__ == "__main__":
    main()
