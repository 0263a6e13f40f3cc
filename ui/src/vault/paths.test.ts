import { expect, test } from "vitest";
import { cleanedName, newVaultPath, parentFolder } from "./paths";

test.each([
  ["~/Quelmor AI/personal.vault", "~/Quelmor AI"],
  ["/home/ann//a.vault//", "/home/ann"],
  ["/a.vault", "/"],
  ["a.vault", "a.vault"],
  ["C:\\Vaults\\a.vault", "C:\\Vaults"],
])("%j lies in %j", (path, parent) => {
  expect(parentFolder(path)).toBe(parent);
});

test.each([
  ["  My:vault.VAULT ", "My-vault"],
  ["../../etc", "-..-etc"],
  ["a\u0001\t b", "a b"],
  ["...", ""],
  ["  ", ""],
  ["😀".repeat(61), "😀".repeat(60)],
])("the name %j is cleaned to %j", (typed, name) => {
  expect(cleanedName(typed)).toBe(name);
});

test.each([
  ["~/Quelmor AI/", "~/Quelmor AI/Client work.vault"],
  ["/", "/Client work.vault"],
  ["C:\\Vaults", "C:\\Vaults\\Client work.vault"],
])("a new vault in %j is %j", (folder, path) => {
  expect(newVaultPath(folder, "Client work")).toBe(path);
});
