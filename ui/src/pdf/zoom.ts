const STEPS = [0.5, 0.67, 0.8, 0.9, 1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3];
const SAME_SCALE = 0.001;
const SIDE_MARGINS = 48;

export function zoomedIn(scale: number): number {
  return STEPS.find((step) => step > scale + SAME_SCALE) ?? scale;
}

export function zoomedOut(scale: number): number {
  return STEPS.findLast((step) => step < scale - SAME_SCALE) ?? scale;
}

/** The scale at which a page fills the width of the pages area, within limits. */
export function fitScale(areaWidth: number, pageWidth: number, least: number, most: number): number {
  return Math.min(Math.max((areaWidth - SIDE_MARGINS) / pageWidth, least), most);
}
