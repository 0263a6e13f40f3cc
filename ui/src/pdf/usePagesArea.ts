// The element in which the viewer's pages scroll: its width, the page in view, and moving about in it.

import { useCallback, useLayoutEffect, useRef, useState } from "react";

const ABOVE_PAGE = 16;
const AT_BOTTOM = 2;
/** How far down the view the eye rests. */
const READING_LINE = 1 / 3;

function pagesOf(area: HTMLElement): HTMLElement[] {
  return [...area.querySelectorAll<HTMLElement>(".pdfpage")];
}

function pageInView(area: HTMLElement): number {
  const pages = pagesOf(area);
  if (area.scrollHeight - area.scrollTop - area.clientHeight <= AT_BOTTOM) return pages.length;
  const line = area.scrollTop + area.clientHeight * READING_LINE;
  return pages.findIndex((page) => page.offsetTop + page.offsetHeight > line) + 1;
}

export function usePagesArea() {
  const ref = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState<number>();
  const [page, setPage] = useState<number>();
  /** The top of the view, as a page and a share of its height. */
  const place = useRef<{ page: HTMLElement; share: number }>(undefined);

  useLayoutEffect(() => {
    const area = ref.current;
    if (!area) return;
    const observer = new ResizeObserver(() => setWidth(area.offsetWidth));
    observer.observe(area);
    area.focus();
    return () => observer.disconnect();
  }, []);

  const onScroll = useCallback(() => {
    const area = ref.current;
    if (!area) return;
    const number = pageInView(area);
    const page = pagesOf(area)[number - 1];
    if (!page) return;
    setPage(number);
    place.current = { page, share: (area.scrollTop - page.offsetTop) / page.offsetHeight };
  }, []);

  const goTo = useCallback(
    (number: number, behavior: ScrollBehavior) => {
      const page = ref.current && pagesOf(ref.current)[number - 1];
      if (page) ref.current?.scrollTo({ top: page.offsetTop - ABOVE_PAGE, behavior });
      if (behavior === "instant") onScroll();
    },
    [onScroll],
  );

  const reveal = useCallback((element: HTMLElement) => {
    const area = ref.current;
    if (!area) return;
    const below = element.getBoundingClientRect().top - area.getBoundingClientRect().top;
    area.scrollBy({ top: below - area.clientHeight * READING_LINE, behavior: "smooth" });
  }, []);

  /** After the pages changed their size, returns to what was being read. */
  const restorePlace = useCallback(() => {
    if (!ref.current || !place.current) return;
    const { page, share } = place.current;
    ref.current.scrollTop = page.offsetTop + share * page.offsetHeight;
  }, []);

  return { ref, width, page, onScroll, goTo, reveal, restorePlace };
}
