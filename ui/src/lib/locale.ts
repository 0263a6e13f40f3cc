// Dates and numbers as the user writes them. Use these, never `toLocaleString`: under the C locale
// the web view names its language "C", which Intl refuses.

function usableLocale(): string {
  try {
    return new Intl.Locale(navigator.language).toString();
  } catch {
    return "en-GB";
  }
}

const LOCALE = usableLocale();

export function formatNumber(value: number): string {
  return value.toLocaleString(LOCALE);
}

/** Make a format once and keep it: making one costs far more than using it. */
export function dateFormat(options: Intl.DateTimeFormatOptions): (time: string | Date) => string {
  const format = new Intl.DateTimeFormat(LOCALE, options);
  return (time) => {
    const date = new Date(time);
    return Number.isNaN(date.getTime()) ? String(time) : format.format(date);
  };
}
