#!/usr/bin/env python3
"""Draws the balance report: DIR/report.html with its PNG plots beside it, from the runs that
scripts/balance.sh left in DIR/runs/BOT-SEED/ (stages.csv, trades.csv, album.csv, summary.json).

    python3 scripts/balance.py DIR
"""
import html
import json
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402

BOT_ORDER = ["idle", "casual", "best"]


def load_runs(root):
    stages, trades, album, summaries = [], [], [], []
    for run in sorted((root / "runs").iterdir()):
        summary_file = run / "summary.json"
        if not summary_file.is_file():
            continue
        summary = json.loads(summary_file.read_text())
        bot, seed = summary["settings"]["bot"], summary["settings"]["seed"]
        summaries.append({"bot": bot, "seed": seed, **summary["totals"]})
        for name, into in (("stages.csv", stages), ("trades.csv", trades), ("album.csv", album)):
            frame = pd.read_csv(run / name)
            frame.insert(0, "seed", seed)
            frame.insert(0, "bot", bot)
            into.append(frame)
    if not summaries:
        sys.exit(f"balance.py: no runs under {root / 'runs'}")
    join = lambda frames: pd.concat(frames, ignore_index=True) if frames else pd.DataFrame()
    return join(stages), join(trades), join(album), pd.DataFrame(summaries)


def bots_of(frame):
    present = list(frame["bot"].unique())
    return [b for b in BOT_ORDER if b in present] + [b for b in present if b not in BOT_ORDER]


def save(fig, root, name):
    fig.tight_layout()
    fig.savefig(root / name, dpi=90)
    plt.close(fig)
    return name


def plot_levels(stages, root):
    fig, (by_map, by_stage) = plt.subplots(1, 2, figsize=(11, 4))
    done = stages[stages["finished"] == 1]
    table = done.groupby(["map", "bot"])["level_end"].mean().unstack("bot")[bots_of(done)]
    table.plot.bar(ax=by_map, rot=0)
    by_map.set(title="Level at the finish by map", xlabel="map", ylabel="mean level (0-3)", ylim=(0, 3.9))
    by_map.legend(loc="upper left", ncol=3, fontsize="small")
    for bot in bots_of(done):
        per_stage = done[done["bot"] == bot].groupby("stage")["level_end"].mean()
        per_stage.rolling(10, min_periods=1).mean().plot(ax=by_stage, label=bot)
    by_stage.set(title="Level at the finish per stage (10-stage mean)", xlabel="stage", ylabel="mean level",
                 ylim=(-0.1, 3.9))
    by_stage.legend(loc="upper left", ncol=3, fontsize="small")
    return save(fig, root, "levels.png")


def plot_balance(stages, root):
    fig, ax = plt.subplots(figsize=(6, 4))
    done = stages[stages["finished"] == 1]
    bots = bots_of(done)
    ax.boxplot([done[done["bot"] == b]["balance_end"] for b in bots], labels=bots)
    ax.set(title="Balance at the finish", ylabel="gems")
    return save(fig, root, "balance.png")


def plot_album(album, root):
    fig, ax = plt.subplots(figsize=(6, 4))
    for bot in bots_of(album):
        runs = album[album["bot"] == bot]
        for i, (_, run) in enumerate(runs.groupby("seed")):
            ax.plot(run["play_min"], 100 * run["album_owned"] / run["album_cards"], alpha=0.5,
                    color=f"C{bots_of(album).index(bot)}", label=bot if i == 0 else None)
    ax.set(title="Album completion against play", xlabel="minutes of play", ylabel="album cards owned (%)")
    ax.legend()
    return save(fig, root, "album.png")


def plot_ads(stages, root):
    fig, (rate, share) = plt.subplots(1, 2, figsize=(10, 4))
    ad_columns = [c for c in stages.columns if c.startswith("ads_") and c != "ads_s"]
    per_bot = stages.groupby("bot")[ad_columns + ["play_s", "ads_s"]].sum().loc[bots_of(stages)]
    minutes = (per_bot["play_s"] + per_bot["ads_s"]) / 60
    per_min = per_bot[ad_columns].div(minutes, axis=0)
    per_min.columns = [c[len("ads_"):] for c in ad_columns]
    per_min.plot.bar(ax=rate, stacked=True, rot=0)
    rate.set(title="Ads shown per minute", ylabel="ads a minute", ylim=(0, 1.45 * float(per_min.sum(axis=1).max() or 1)))
    rate.legend(loc="upper left", ncol=2, fontsize="small")
    (100 * per_bot["ads_s"] / (per_bot["play_s"] + per_bot["ads_s"])).plot.bar(ax=share, rot=0, color="C3")
    share.set(title="Share of time under full-screen ads", ylabel="%")
    return save(fig, root, "ads.png")


def plot_trades(trades, root):
    fig, (outcomes, net) = plt.subplots(1, 2, figsize=(10, 4))
    if trades.empty:
        outcomes.set_title("No trades")
        return save(fig, root, "trades.png")
    counts = trades.groupby(["bot", "outcome"]).size().unstack("outcome", fill_value=0).loc[bots_of(trades)]
    counts.plot.bar(ax=outcomes, stacked=True, rot=0)
    outcomes.set(title="Trade outcomes", ylabel="trades")
    bots = bots_of(trades)
    deals = trades[trades["outcome"] == "deal"]
    net.boxplot([deals[deals["bot"] == b]["net_value"] for b in bots], labels=bots)
    net.set(title="Net value of a deal for the player", ylabel="value won less value given")
    return save(fig, root, "trades.png")


def plot_packs(stages, summaries, root):
    fig, ax = plt.subplots(figsize=(6, 4))
    levels = [c for c in ("pack_l0", "pack_l1", "pack_l2") if c in stages.columns]
    got = stages.groupby("bot")[levels].sum().loc[bots_of(stages)]
    shares = got.div(got.sum(axis=1).where(lambda s: s > 0), axis=0)
    designed = summaries["pack_designed_shares"].iloc[0]
    shares.loc["designed"] = designed[: len(levels)]
    shares.columns = [f"level {i}" for i in range(len(levels))]
    (100 * shares).plot.bar(ax=ax, rot=0)
    ax.set(title="Pack contents against their designed shares", ylabel="% of pack cards")
    ax.set_ylim(0, 100 * max(1e-9, float(shares.max().max())) * 1.3)  # room for the legend above the bars
    ax.legend(loc="upper right", ncol=3)
    return save(fig, root, "packs.png")


def top_table(stages, album, summaries):
    rows = []
    for bot in bots_of(summaries):
        done = stages[(stages["bot"] == bot) & (stages["finished"] == 1)]
        runs = summaries[summaries["bot"] == bot]
        complete = [a["play_min"] for a in runs["album_complete"] if isinstance(a, dict)]
        minutes = (done["play_s"].sum() + done["ads_s"].sum()) / 60
        ad_columns = [c for c in stages.columns if c.startswith("ads_") and c != "ads_s"]
        shown = stages[stages["bot"] == bot][ad_columns].sum().sum()
        album_pct = album[album["bot"] == bot].groupby("seed").last()
        rows.append({
            "bot": bot,
            "runs": len(runs),
            "album complete (median min)": (f"{pd.Series(complete).median():.1f} ({len(complete)}/{len(runs)} runs)"
                                            if complete else f"not reached (0/{len(runs)})"),
            "album owned at the end": f"{100 * (album_pct['album_owned'] / album_pct['album_cards']).mean():.0f} %",
            "runs at ★★★": f"{100 * (done['level_end'] >= 2).mean():.1f} %" if len(done) else "-",
            "ads per 10 min": f"{10 * shown / minutes:.1f}" if minutes else "-",
            "time under ads": f"{100 * done['ads_s'].sum() / (60 * minutes):.1f} %" if minutes else "-",
        })
    return pd.DataFrame(rows)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: balance.py DIR")
    root = Path(sys.argv[1])
    stages, trades, album, summaries = load_runs(root)
    plots = [
        ("Level at the finish", plot_levels(stages, root)),
        ("Balance at the finish", plot_balance(stages, root)),
        ("Album completion", plot_album(album, root)),
        ("Ad load", plot_ads(stages, root)),
        ("Trades", plot_trades(trades, root)),
        ("Card packs", plot_packs(stages, summaries, root)),
    ]
    table = top_table(stages, album, summaries)
    lines = ["| " + " | ".join(table.columns) + " |", "|" + "---|" * len(table.columns)]
    lines += ["| " + " | ".join(str(v) for v in row) + " |" for row in table.itertuples(index=False)]
    (root / "top.md").write_text("\n".join(lines) + "\n")
    seeds = summaries["seed"].nunique()
    stage_count = summaries["stages"].max()
    parts = [
        "<!doctype html><html><head><meta charset='utf-8'><title>cardrunner balance report</title>",
        "<style>body{font-family:sans-serif;margin:2em;max-width:1100px}table{border-collapse:collapse}"
        "td,th{border:1px solid #ccc;padding:4px 10px;text-align:right}th{background:#eee}img{max-width:100%}</style>",
        "</head><body><h1>cardrunner balance report</h1>",
        f"<p>{len(summaries)} runs: {html.escape(', '.join(bots_of(summaries)))} &times; {seeds} seeds &times; "
        f"{stage_count} stages.</p>",
        table.to_html(index=False, escape=True),
    ]
    for title, png in plots:
        parts.append(f"<h2>{html.escape(title)}</h2><img src='{png}' alt='{html.escape(title)}'>")
    parts.append("</body></html>\n")
    (root / "report.html").write_text("\n".join(parts))
    print(table.to_string(index=False))
    print(f"balance.py: {root / 'report.html'}")


if __name__ == "__main__":
    main()
